#include "FakeService.h"
#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <stdexcept>

namespace fake {

namespace {

// An authority and a server certificate for 127.0.0.1 signed by it, and
// one with the same key for another name.
struct Credentials {
  QSslCertificate ca;
  QSslCertificate cert;
  QSslCertificate other_name_cert;
  QSslKey key;
};

// A program that cannot start also ends in the throw: waitForFinished answers false for it, as it
// does after 30 seconds, but only the latter leaves a process to kill.
void RunOpenSSL(const QString& dir, const QStringList& args) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start("openssl", args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (p.state() != QProcess::NotRunning) p.kill();
    throw std::runtime_error("openssl failed: " + p.readAllStandardError().toStdString());
  }
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

Credentials MakeCredentials(const char* authority_name) {
  QTemporaryDir dir;
  if (!dir.isValid()) throw std::runtime_error("no temporary folder");
  QString d = dir.path();
  QFile ext(d + "/server.ext");
  ext.open(QIODevice::WriteOnly);
  ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  ext.close();
  QFile other_ext(d + "/other.ext");
  other_ext.open(QIODevice::WriteOnly);
  other_ext.write("subjectAltName=DNS:another.invalid\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  other_ext.close();
  QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  RunOpenSSL(d, QStringList{"req", "-x509"} + ec +
                    QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj",
                                QString("/CN=") + authority_name, "-addext",
                                "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"});
  RunOpenSSL(d, QStringList{"req"} + ec +
                    QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
  RunOpenSSL(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                 "-out", "server.crt", "-days", "2", "-extfile", "server.ext"});
  RunOpenSSL(d, QStringList{"req", "-new", "-key", "server.key", "-out", "other.csr", "-subj", "/CN=another.invalid"});
  RunOpenSSL(d, {"x509", "-req", "-in", "other.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                 "-out", "other.crt", "-days", "2", "-extfile", "other.ext"});
  Credentials c;
  c.ca = QSslCertificate(ReadFile(d + "/ca.crt"), QSsl::Pem);
  c.cert = QSslCertificate(ReadFile(d + "/server.crt"), QSsl::Pem);
  c.other_name_cert = QSslCertificate(ReadFile(d + "/other.crt"), QSsl::Pem);
  c.key = QSslKey(ReadFile(d + "/server.key"), QSsl::Ec, QSsl::Pem);
  if (c.ca.isNull() || c.cert.isNull() || c.other_name_cert.isNull() || c.key.isNull()) throw std::runtime_error("bad test certificates");
  return c;
}

// One of each per process: making keys costs time.
const Credentials& TrustedCredentials() {
  // The authority joins the default configuration inside the initialiser, so it is added once.
  // Configurations copied from the default earlier do not have it.
  static const Credentials c = [] {
    Credentials made = MakeCredentials("Lumetra Test Authority");
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(made.ca);
    QSslConfiguration::setDefaultConfiguration(config);
    return made;
  }();
  return c;
}
const Credentials& UntrustedCredentials() {
  static const Credentials c = MakeCredentials("Lumetra Stranger Authority");
  return c;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace

// Names compare exactly, and Parse stores them in lower case: "content-type" can match,
// "Content-Type" cannot.
bool Request::HasHeader(const std::string& name) const {
  for (auto& [k, v] : headers)
    if (k == name) return true;
  return false;
}

// The first of repeated headers wins. An absent header and an empty one both give ""; HasHeader
// tells them apart.
std::string Request::Header(const std::string& name) const {
  for (auto& [k, v] : headers)
    if (k == name) return v;
  return "";
}

struct FakeService::Impl {
  QSslServer server;
  std::deque<Reply> script;
  std::vector<Request> requests;
  std::vector<QPointer<QSslSocket>> sockets;
  // Declared last, so destroyed first: that cuts off the readyRead handlers and timers before the
  // members they use are gone.
  QObject guard;  // context of pending delayed answers

  std::string BaseURL() const { return "https://127.0.0.1:" + std::to_string(server.serverPort()); }

  void Accept() {
    while (server.hasPendingConnections()) {
      auto* socket = qobject_cast<QSslSocket*>(server.nextPendingConnection());
      if (!socket) continue;
      sockets.emplace_back(socket);
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(socket, &QSslSocket::readyRead, &guard, [this, socket, buffer] {
        buffer->append(socket->readAll());
        Parse(socket, *buffer);
      });
      // Bytes that arrived before the connect above may already have been signalled, so they are
      // read here instead of waiting for more.
      if (socket->bytesAvailable()) {
        buffer->append(socket->readAll());
        Parse(socket, *buffer);
      }
    }
  }

  // Takes as many whole requests as the buffer holds and leaves an unfinished one in it for the
  // next readyRead.
  void Parse(QSslSocket* socket, QByteArray& buffer) {
    for (;;) {
      qsizetype end = buffer.indexOf("\r\n\r\n");
      if (end < 0) return;
      QList<QByteArray> lines = buffer.left(end).split('\n');
      Request req;
      QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      req.method = first.value(0).toStdString();
      req.path = first.value(1).toStdString();
      qsizetype length = 0;
      for (qsizetype i = 1; i < lines.size(); ++i) {
        qsizetype colon = lines[i].indexOf(':');
        if (colon < 0) continue;
        std::string name = lines[i].left(colon).trimmed().toLower().toStdString();
        std::string value = lines[i].mid(colon + 1).trimmed().toStdString();
        if (name == "content-length") length = std::stoll(value);
        req.headers.emplace_back(name, value);
      }
      // The 4 is the blank line's "\r\n\r\n". With end at 100 and a Content-Length of 20, nothing
      // is taken until 124 bytes are there.
      if (buffer.size() < end + 4 + length) return;
      req.body = buffer.mid(end + 4, length).toStdString();
      buffer.remove(0, end + 4 + length);
      try {
        req.json = ParseJSON(req.body);
      } catch (...) {
      }
      // Recorded before the answer is chosen, so a request that is left hanging or cut off still
      // shows in Requests().
      requests.push_back(std::move(req));
      Reply reply;
      if (script.empty()) {
        reply = Reply::Raw(404, std::nullopt);
      } else {
        reply = std::move(script.front());
        script.pop_front();
      }
      QPointer<QSslSocket> target(socket);
      // The reply left the script on arrival, not when it is sent: a later request can get its own
      // reply while this one still waits. The QPointer turns null if the socket is deleted
      // meanwhile.
      if (reply.delay.count() > 0) {
        QTimer::singleShot(reply.delay, &guard, [this, target, reply] { Answer(target, reply); });
      } else {
        Answer(target, reply);
      }
    }
  }

  void Answer(QPointer<QSslSocket> socket, const Reply& reply) {
    if (!socket) return;
    if (reply.kind == Reply::Kind::Hang) return;
    if (reply.kind == Reply::Kind::Close) {
      socket->disconnectFromHost();
      return;
    }
    if (reply.kind == Reply::Kind::Bytes) {
      socket->write(QByteArray::fromStdString(reply.body.value_or("")));
      // Closes only after the pending bytes are written, so the answer is not cut short.
      socket->disconnectFromHost();
      return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + Reason(reply.status) + "\r\n";
    for (auto& [k, v] : reply.headers) {
      std::string value = v;
      if (k == "Location" && !value.empty() && value[0] == '/') value = BaseURL() + value;
      out += QByteArray::fromStdString(k) + ": " + QByteArray::fromStdString(value) + "\r\n";
    }
    QByteArray body = reply.body ? QByteArray::fromStdString(*reply.body) : QByteArray();
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    socket->write(out);
    socket->disconnectFromHost();
  }
};

FakeService::FakeService(Trust trust) : impl_(std::make_unique<Impl>()) {
  const Credentials& c = trust == Trust::Untrusted ? UntrustedCredentials() : TrustedCredentials();
  if (trust == Trust::Untrusted) TrustedCredentials();  // the client still trusts the test authority
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(trust == Trust::OtherName ? c.other_name_cert : c.cert);
  config.setPrivateKey(c.key);
  config.setPeerVerifyMode(QSslSocket::VerifyNone);
  impl_->server.setSslConfiguration(config);
  QObject::connect(&impl_->server, &QTcpServer::pendingConnectionAvailable, &impl_->guard,
                   [this] { impl_->Accept(); });
  if (!impl_->server.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("cannot listen on 127.0.0.1");
}

FakeService::~FakeService() {
  impl_->server.close();
  // Sockets that are already deleted read as null here and are skipped.
  for (auto& s : impl_->sockets)
    if (s) {
      s->abort();
      delete s.data();
    }
}

std::string FakeService::BaseURL() const { return impl_->BaseURL(); }
void FakeService::Enqueue(Reply reply) { impl_->script.push_back(std::move(reply)); }
// A reference to the live list: a new request may move its elements, so don't keep a pointer to
// one while the loop runs.
const std::vector<Request>& FakeService::Requests() const { return impl_->requests; }

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return testloop::WaitUntil(done, static_cast<int>(timeout.count()));
}

}  // namespace fake
