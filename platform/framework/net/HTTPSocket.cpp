#include "platform/framework/net/HTTPSocket.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/framework/Dispatch.h"

namespace {

std::chrono::milliseconds g_timeout{60000};

// The connection manager's HTTP thread can still be ending while the process
// exits, and libcrypto's own clean-up at exit then frees what that thread's
// ending still uses (a crash or heap corruption at quit). Keep libcrypto as
// it is until the process is gone; this has to run before Qt first uses it.
const bool g_tls_library_kept = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

QNetworkAccessManager& Manager() {
  // Owned by the application object so that it goes before Qt does.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) {
    manager = new QNetworkAccessManager(QCoreApplication::instance());
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  }
  return *manager;
}

std::string MessageFor(QNetworkReply::NetworkError error, bool tls_refused) {
  if (tls_refused) return "A secure connection to the server could not be made.";
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
      return "The server refused the connection.";
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
      return "The server closed the connection without answering.";
    case QNetworkReply::HostNotFoundError:
      return "The server could not be found.  Please check your network connection.";
    case QNetworkReply::TimeoutError:
      return "The server did not answer.";
    case QNetworkReply::SslHandshakeFailedError:
      return "A secure connection to the server could not be made.";
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
      return "The network is not available.  Please check your network connection.";
    default:
      if (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError)
        return "The proxy server could not be reached.";
      return "The connection to the server failed.";
  }
}

// The request body, readable once. Qt would silently send a request again
// when a connection closes before the answer begins; a registration must
// never go out twice, and a body that cannot be rewound makes that resend
// fail instead (ContentReSendError).
class OneShotBody : public QIODevice {
 public:
  explicit OneShotBody(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  bool reset() override { return false; }
  qint64 bytesAvailable() const override { return data_.size() - pos_ + QIODevice::bytesAvailable(); }
  bool atEnd() const override { return pos_ >= data_.size() && QIODevice::bytesAvailable() == 0; }

 protected:
  qint64 readData(char* out, qint64 max) override {
    qint64 n = std::min(max, data_.size() - pos_);
    if (n <= 0) return pos_ >= data_.size() ? -1 : 0;
    std::memcpy(out, data_.constData() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray data_;
  qint64 pos_ = 0;
};

// Errors Qt derives from an HTTP status; the answer itself is still whole.
bool IsStatusError(QNetworkReply::NetworkError error) {
  if (error == QNetworkReply::NoError) return true;
  if (error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure) return false;
  return error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownServerError;
}

}  // namespace

struct HTTPSocket::State {
  HTTPSocket* owner = nullptr;
  QObject* guard = nullptr;  // context of every connection; dies with the state
  QPointer<QNetworkReply> reply;
  QTimer* timer = nullptr;
  unsigned generation = 0;  // one per Send; older deliveries are dropped
  bool timed_out = false;
  bool tls_refused = false;
  QByteArray body;
  QByteArray mime;
  std::vector<std::pair<QByteArray, QByteArray>> headers;

  ~State() {
    DropReply();
    if (timer) timer->stop();
    if (guard) guard->deleteLater();  // may be inside one of its own slots
  }
  void DropReply() {
    if (!reply) return;
    QNetworkReply* r = reply;
    reply = nullptr;
    QObject::disconnect(r, nullptr, guard, nullptr);
    r->abort();
    r->deleteLater();
  }
};

HTTPSocket::HTTPSocket() : state_(std::make_shared<State>()) {
  state_->owner = this;
  state_->guard = new QObject();
  state_->timer = new QTimer(state_->guard);
  state_->timer->setSingleShot(true);
}

HTTPSocket::~HTTPSocket() { state_->owner = nullptr; }

void HTTPSocket::SetRequestContent(const std::string& body, const std::string& mime_type) {
  state_->body = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
  state_->mime = QByteArray::fromStdString(mime_type);
}

std::string HTTPSocket::ResponseHeader(const std::string& name) const {
  QByteArray wanted = QByteArray::fromStdString(name).toLower();
  std::string value;
  bool found = false;
  for (auto& [k, v] : state_->headers) {
    if (k.toLower() != wanted) continue;
    if (found) value += ", ";
    value += v.toStdString();
    found = true;
  }
  return value;
}

void HTTPSocket::SetTimeoutForTesting(std::chrono::milliseconds timeout) { g_timeout = timeout; }
std::chrono::milliseconds HTTPSocket::Timeout() { return g_timeout; }

void HTTPSocket::Send(const std::string& method, const std::string& url) {
  State& st = *state_;
  st.DropReply();
  st.timer->stop();
  st.timer->disconnect();
  st.timed_out = false;
  st.tls_refused = false;
  st.headers.clear();
  unsigned generation = ++st.generation;
  std::weak_ptr<State> weak = state_;

  QUrl qurl(QString::fromStdString(url), QUrl::StrictMode);
  QString scheme = qurl.scheme().toLower();
  if (!qurl.isValid() || qurl.host().isEmpty() || (scheme != "https" && scheme != "http") ||
      !qurl.userInfo().isEmpty()) {
    // Delivered like any failure: later, from the event loop.
    QTimer::singleShot(0, st.guard, [weak, generation] {
      auto s = weak.lock();
      if (!s || !s->owner || s->generation != generation) return;
      Dispatch([&] {
        NetException failure("The server address is not valid.");
        s->owner->Error.Raise(*s->owner, failure);
      });
    });
    return;
  }

  QNetworkRequest request(qurl);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // A fresh HTTP/1.1 connection per request: no idle connection to go
  // stale under a request, which then could only fail (see OneShotBody).
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 0);
  if (!st.mime.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, st.mime);

  request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  request.setHeader(QNetworkRequest::ContentLengthHeader, st.body.size());
  auto* upload = new OneShotBody(st.body);
  QNetworkReply* reply = method == "POST"
                             ? Manager().post(request, upload)
                             : Manager().sendCustomRequest(request, QByteArray::fromStdString(method), upload);
  upload->setParent(reply);
  st.reply = reply;

  QObject::connect(reply, &QNetworkReply::sslErrors, st.guard, [weak, reply](const QList<QSslError>&) {
    // Never ignored: the handshake fails and the reply finishes with an error.
    if (auto s = weak.lock(); s && s->reply == reply) s->tls_refused = true;
  });
  QObject::connect(st.timer, &QTimer::timeout, st.guard, [weak, reply] {
    auto s = weak.lock();
    if (!s || s->reply != reply) return;
    s->timed_out = true;
    reply->abort();  // finishes the reply, which reports the time-out
  });
  QObject::connect(reply, &QNetworkReply::finished, st.guard, [weak, reply, url] {
    auto s = weak.lock();
    if (!s || s->reply != reply) return;
    s->reply = nullptr;
    s->timer->stop();
    QObject::disconnect(reply, nullptr, s->guard, nullptr);
    reply->deleteLater();

    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QNetworkReply::NetworkError error = reply->error();
    bool answered = !s->timed_out && status.isValid() && IsStatusError(error);
    std::string message;
    std::optional<std::string> body;
    if (answered) {
      s->headers.clear();
      for (auto& pair : reply->rawHeaderPairs()) s->headers.emplace_back(pair.first, pair.second);
      QByteArray bytes = reply->readAll();
      if (!bytes.isEmpty()) body = bytes.toStdString();
    } else {
      message = s->timed_out ? "The server did not answer." : MessageFor(error, s->tls_refused);
    }
    if (!s->owner) return;
    Dispatch([&] {
      if (answered) {
        s->owner->PageReceived.Raise(*s->owner, url, status.toLongLong(), body);
      } else {
        NetException failure(message);
        s->owner->Error.Raise(*s->owner, failure);
      }
    });
  });
  st.timer->start(g_timeout);
}
