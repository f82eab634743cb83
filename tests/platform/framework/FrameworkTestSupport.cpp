/*
 * Answers HTTP requests inside the test process and wraps the event loop and debug log for tests.
 * Each accepted connection goes to Serve, which gathers bytes up to the blank line ending the
 * headers, records the path and cookies, and then picks a reply by path. This runs on the test's
 * own event loop, so nothing is answered until the test waits, for example through WaitFor or
 * Pump. LogCapture is separate and swaps the log sink for as long as it lives.
 */
#include "FrameworkTestSupport.h"
#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>

PageServer::PageServer() {
  // Port 0 lets the system pick a free port, which URL() then reads back.
  server_.listen(QHostAddress::LocalHost, 0);
  // One signal may stand for several waiting connections, so the handler takes them until none is
  // left.
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
  });
}

PageServer::~PageServer() { server_.close(); }

std::string PageServer::URL(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
}

// Matches the whole request path, query included, and keeps the order of arrival. A request
// without a Cookie header adds nothing.
std::vector<std::string> PageServer::Cookies(const std::string& path) const {
  std::vector<std::string> found;
  for (const auto& [p, cookie] : cookies_)
    if (p == path) found.push_back(cookie);
  return found;
}

namespace {

QByteArray Response(int status, const QByteArray& body, const char* reason) {
  return "HTTP/1.1 " + QByteArray::number(status) + " " + reason +
         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

void PageServer::Serve(QTcpSocket* socket) {
  // Shared with the handler below, which outlives this call. A request may arrive in pieces, so
  // they are joined here.
  auto buffer = std::make_shared<QByteArray>();
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
    buffer->append(socket->readAll());
    if (!buffer->contains("\r\n\r\n")) return;
    QByteArray line = buffer->left(buffer->indexOf("\r\n"));
    // "GET /fast HTTP/1.1" gives "/fast"; value() yields an empty path if the line has no second
    // word.
    QByteArray path = line.split(' ').value(1);
    for (const QByteArray& header : buffer->split('\n'))
      if (header.toLower().startsWith("cookie:"))
        cookies_.emplace_back(path.toStdString(), header.mid(7).trimmed().toStdString());
    buffer->clear();
    requests_.push_back(path.toStdString());
    if (path == "/fast") {
      socket->write(Response(200, "<html><head><title>Fast</title></head><body>fast page</body></html>", "OK"));
    } else if (path == "/link") {
      socket->write(Response(200, "<html><body><a id='next' href='/second'>next</a></body></html>", "OK"));
    } else if (path == "/second") {
      socket->write(Response(200, "<html><body>second page</body></html>", "OK"));
    } else if (path == "/edit") {
      socket->write(Response(200, "<html><body><input id='t' value='hello'></body></html>", "OK"));
    } else if (path == "/set-cookie") {
      QByteArray body = "<html><body>kept</body></html>";
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: lumetra=kept; Max-Age=3600; Path=/\r\n"
                    "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    } else if (path == "/empty") {
      // Read, then closed without a byte of answer.
    } else if (path == "/loop") {
      socket->write("HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (path.startsWith("/redirect-to?")) {
      // Skips the 13 characters of "/redirect-to?", then decodes, so "data%3Atext" becomes
      // "data:text".
      QByteArray target = QByteArray::fromPercentEncoding(path.mid(13));
      socket->write("HTTP/1.1 302 Found\r\nLocation: " + target +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (path == "/failing-empty") {
      socket->write(Response(500, "", "Internal Server Error"));
    } else if (path == "/missing") {
      socket->write(Response(404, "<html><body>not here</body></html>", "Not Found"));
    } else if (path == "/slow") {
      QByteArray body = "<html><body>" + QByteArray(4000, 'x') + "</body></html>";
      QByteArray all = Response(200, body, "OK");
      // Sends the headers, their four-byte end mark and 100 bytes of body. Content-Length already
      // announces the full body, so the client keeps waiting.
      socket->write(all.left(all.indexOf("\r\n\r\n") + 4 + 100));
      QPointer<QTcpSocket> guard(socket);
      QTimer::singleShot(700, socket, [guard, all] {
        if (guard) {
          guard->write(all.mid(all.indexOf("\r\n\r\n") + 4 + 100));
          guard->disconnectFromHost();
        }
      });
      // Skips the disconnect below, which would end the connection before the timer sends the
      // rest.
      return;
    } else {
      socket->write(Response(404, "<html><body>no</body></html>", "Not Found"));
    }
    // Qt closes only after the pending bytes are written, so the reply is not cut off.
    socket->disconnectFromHost();
  });
}

bool WaitFor(const std::function<bool()>& done, int timeout_ms) { return testloop::WaitUntil(done, timeout_ms); }

void Pump(int ms) { testloop::Spin(ms); }

LogCapture::LogCapture() {
  // Keeps the previous sink for the destructor to put back, so nested captures must end in reverse
  // order.
  old_ = SetDebugLogSink([this](const std::string& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() { SetDebugLogSink(old_); }
