/*
 * Runs the event loop for the shell tests, serves them pages over loopback and prepares the
 * application around each test. The page server lives on the test's own Qt event loop, so it
 * answers only while that loop runs, for example inside WaitUntil or Spin. The fixture starts the
 * framework once per process, then gives each test its own data home and collects log lines and
 * unhandled exceptions in its vectors. Teardown closes the windows while both are still being
 * collected, and only then puts the earlier handlers back.
 */
#include "tests/app/ShellTestSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <filesystem>

#include "app/App.h"
#include "platform/framework/Application.h"
#include "platform/framework/Window.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PrivateFolder.h"

namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
  return testloop::WaitUntil(condition, timeout_ms);
}

void Spin(int ms) { testloop::Spin(ms); }

void CloseAllWindows() {
  auto open = Window::OpenWindows();
  // Goes from the end of the list to its start. A window may already have gone with one closed
  // before it, hence the IsOpen check.
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if ((*it)->IsOpen()) (*it)->Close();
  Spin(50);
}

// ---- PageServer

namespace {

QByteArray Page(const QByteArray& title, const QByteArray& head = "") {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>" + head +
         "</head><body><h1>" + title + "</h1></body></html>";
}

}  // namespace

PageServer::PageServer() {
  // Port 0 lets the system choose a free port, which URL() reads back, so servers do not collide.
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      // A request may arrive in pieces, so its text is kept between calls of the lambda below.
      // Nothing is answered before the blank line that ends the headers.
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        if (!request->contains("\r\n\r\n")) return;
        // "GET /fast HTTP/1.1" splits at the blanks into three parts, and part 1 is "/fast".
        QByteArray path = request->split(' ').value(1);
        request->clear();
        // Counted before the answer, so /slow has its hit while the reply is still waiting. A
        // query is part of the key: "/fast?a" does not count for "/fast".
        hits_[path.toStdString()]++;
        Answer(socket, path);
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

void PageServer::Answer(QTcpSocket* socket, const QByteArray& path) {
  if (path == "/empty") {
    socket->disconnectFromHost();
    return;
  }
  QByteArray status = "200 OK", body;
  int delay = 0;
  if (path == "/fast" || path.startsWith("/fast?")) {
    body = Page("Fast page");
  } else if (path == "/slow") {
    body = Page("Slow page");
    delay = kSlowDelayMs;
  } else if (path == "/link") {
    body = Page("Link page", "<meta http-equiv=\"refresh\" content=\"0; url=/second\">");
  } else if (path == "/second") {
    body = Page("Second page");
  } else if (path == "/beacon") {
    body = Page("Beacon page", "<script>addEventListener('load', () => fetch('/loaded'));</script>");
  } else if (path == "/loaded") {
    body = "ok";
  } else {
    status = "404 Not Found";
    body = Page("Not found");
  }
  QByteArray reply = "HTTP/1.1 " + status +
                     "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                     "Connection: close\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body;
  auto send = [socket, reply] {
    socket->write(reply);
    socket->disconnectFromHost();
  };
  // With the socket as the timer's context, a connection deleted during the delay takes the
  // pending reply with it.
  if (delay)
    QTimer::singleShot(delay, socket, send);
  else
    send();
}

std::string PageServer::URL(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
}

int PageServer::Hits(const std::string& path) const {
  auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

// ---- ShellTest

void ShellTest::SetUp() {
  // Inside the test main's folder: the web engine may write its profile
  // here until the application is gone, after the test has ended.
  data_home_ = (test_support::PrivateFolder() /
                ("shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                   .string();
  fs::remove_all(data_home_);
  fs::create_directories(data_home_);
  setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
  if (const char* bundle = getenv("LUMETRA_BUNDLE_DIR")) Framework::SetBundleFolder(bundle);
  Framework::SetMessageBoxEnabled(false);
  static bool started = false;
  if (!started) {
    // As main does, on the test main's Qt application.
    int argc = 0;
    Framework::Initialise(argc, nullptr);
    EarlyStartup();
    started = true;
  }
  // Both lambdas hold this fixture's address, so TearDown must put the old sink and handler back
  // before the fixture is destroyed.
  old_sink_ = SetDebugLogSink([this](const std::string& line) { log_.push_back(line); });
  old_handler_ = SetUnhandledExceptionHandler([this](RuntimeException& e) {
    unhandled_.push_back(std::string(e.TypeName()) + ": " + e.Message());
  });
}

void ShellTest::TearDown() {
  CloseAllWindows();
  SetUnhandledExceptionHandler(old_handler_);
  SetDebugLogSink(old_sink_);
  // The message is built only when the check fails, so front() is not called on an empty vector.
  EXPECT_TRUE(unhandled_.empty()) << "first unhandled exception: " << unhandled_.front();
  // The web engine may still be writing its profile here; what it writes
  // later goes with the test main's folder.
  std::error_code ignored;
  fs::remove_all(data_home_, ignored);
}

// An empty prefix matches each line, so the default argument returns the whole log.
std::vector<std::string> ShellTest::LogLines(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const auto& line : log_)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}
