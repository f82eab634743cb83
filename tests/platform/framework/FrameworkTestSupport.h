// Helpers shared by the framework tests: a loopback web server, waiting for
// the event loop, and a captured debug log.
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/DebugLog.h"

// Serves a few fixed pages on 127.0.0.1: "/fast", "/link" (a link to
// "/second"), "/second", "/slow" (the body arrives after a pause),
// "/missing" (404 with a body), "/set-cookie" (a cookie for an hour),
// "/empty" (the connection closed without an answer), "/loop" (a redirect to
// itself), "/redirect-to?<encoded URL>" (a redirect there), "/failing-empty"
// (500 with an empty body), anything else 404.
class PageServer {
 public:
  PageServer();
  ~PageServer();
  std::string URL(const std::string& path) const;
  std::vector<std::string> Requests() const { return requests_; }
  // The Cookie headers of the requests for one path (the engine also asks
  // for "/favicon.ico" on its own, with the same cookies).
  std::vector<std::string> Cookies(const std::string& path) const;

 private:
  void Serve(QTcpSocket* socket);
  QTcpServer server_;
  std::vector<std::string> requests_;
  std::vector<std::pair<std::string, std::string>> cookies_;  // path, header
};

// Runs the event loop until done() or the time-out; answers done().
bool WaitFor(const std::function<bool()>& done, int timeout_ms = 15000);
void Pump(int ms);

// Captures the debug-log lines while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> lines;

 private:
  DebugLogSink old_;
};
