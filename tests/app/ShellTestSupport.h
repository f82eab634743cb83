// What the shell tests share: a private data home and bundle per test, the
// debug log captured, unhandled exceptions recorded, a loopback page server.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/framework/Dispatch.h"

// Runs the event loop until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 20000);
// Runs the event loop for a while.
void Spin(int ms);
// Closes every open window, sheets first, and lets the closes settle.
void CloseAllWindows();

// Serves a few pages on 127.0.0.1, each connection answered and closed.
//   /fast     a small page at once
//   /slow     the same page after kSlowDelayMs
//   /link     a page that moves on to /second by itself
//   /second   a small page
//   /beacon   a page that asks for /loaded once it has loaded
//   /empty    no answer: the connection is closed at once
// Every request's path is recorded.
class PageServer : public QObject {
 public:
  static constexpr int kSlowDelayMs = 1500;
  PageServer();
  std::string URL(const std::string& path) const;
  int Hits(const std::string& path) const;

 private:
  void Answer(QTcpSocket* socket, const QByteArray& path);
  QTcpServer server_;
  std::map<std::string, int> hits_;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lines logged since the test began that start with the prefix.
  std::vector<std::string> LogLines(const std::string& prefix = "") const;
  std::string data_home_;
  std::vector<std::string> log_;
  std::vector<std::string> unhandled_;

 private:
  DebugLogSink old_sink_;
  UnhandledExceptionHandler old_handler_;
};
