#include "platform/framework/net/HTTPSocket.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <openssl/crypto.h>
#include <zlib.h>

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

const char* const kTooLarge = "The answer from the server is too large.";
const char* const kCutShort = "The answer from the server is incomplete.";
const char* const kDamaged = "The answer from the server is damaged: its compressed body cannot be unpacked.";

// Whether requests to this URL go through a proxy at all.
bool ProxyInEffect(const QUrl& url) {
  QNetworkProxy set = Manager().proxy();
  if (set.type() != QNetworkProxy::DefaultProxy) return set.type() != QNetworkProxy::NoProxy;
  for (const QNetworkProxy& p : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)))
    if (p.type() != QNetworkProxy::NoProxy && p.type() != QNetworkProxy::DefaultProxy) return true;
  return false;
}

std::string MessageFor(QNetworkReply::NetworkError error, bool tls_refused, bool proxy) {
  if (tls_refused) return "A secure connection to the server could not be made.";
  bool proxy_error = error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError;
  // Through a proxy, a connection that fails before any answer failed at the proxy.
  if (proxy && (proxy_error || error == QNetworkReply::ConnectionRefusedError ||
                error == QNetworkReply::UnknownNetworkError))
    return "The proxy server could not be reached.";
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
// A 407 from a server reached directly is an answer like any other.
bool IsStatusError(QNetworkReply::NetworkError error) {
  if (error == QNetworkReply::NoError || error == QNetworkReply::ProxyAuthenticationRequiredError) return true;
  if (error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure) return false;
  return error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownServerError;
}

// The body as it arrives: unpacked here rather than by Qt, so that a body
// that cannot be unpacked is told apart from an empty one, and the size
// limit holds for what the body unpacks to.
class BodyReader {
 public:
  ~BodyReader() { End(); }
  // From the answer's Content-Encoding; one this client did not offer fails.
  void Begin(const QByteArray& encoding, int64_t limit) {
    End();
    limit_ = limit;
    body_.clear();
    failed_ = too_large_ = finished_ = started_ = false;
    QByteArray e = encoding.trimmed().toLower();
    if (e.isEmpty() || e == "identity") return;
    if (e != "gzip" && e != "x-gzip" && e != "deflate") {
      failed_ = true;
      return;
    }
    raw_deflate_ = false;
    deflate_ = e == "deflate";
    inflating_ = true;
  }
  // Appends what arrived; false once the body is too large or damaged.
  bool Add(const char* data, size_t size) {
    if (failed_ || too_large_) return false;
    if (size == 0) return true;
    if (!inflating_) {
      body_.append(data, size);
      return CheckSize();
    }
    if (finished_) return !(failed_ = true);  // bytes after the end of the stream
    if (!started_) {
      started_ = true;
      // "deflate" is meant as zlib data, but some servers send it bare.
      if (deflate_ && !(size >= 2 && (static_cast<unsigned char>(data[0]) & 0x0f) == 8 &&
                        ((static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1])) % 31 == 0))
        raw_deflate_ = true;
      stream_ = z_stream{};
      if (inflateInit2(&stream_, raw_deflate_ ? -MAX_WBITS : MAX_WBITS + 32) != Z_OK) return !(failed_ = true);
      stream_open_ = true;
    }
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_.avail_in = static_cast<uInt>(size);
    char out[16384];
    while (stream_.avail_in > 0 && !finished_) {
      stream_.next_out = reinterpret_cast<Bytef*>(out);
      stream_.avail_out = sizeof out;
      int rc = inflate(&stream_, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return !(failed_ = true);
      body_.append(out, sizeof out - stream_.avail_out);
      if (!CheckSize()) return false;
      if (rc == Z_STREAM_END) finished_ = true;
      else if (rc == Z_BUF_ERROR && stream_.avail_out != 0) break;
    }
    if (finished_ && stream_.avail_in > 0) return !(failed_ = true);
    return true;
  }
  // At the end of the answer: a compressed body must be complete.
  void Finish() {
    if (inflating_ && started_ && !finished_ && !too_large_) failed_ = true;
    End();
  }
  bool Failed() const { return failed_; }
  bool TooLarge() const { return too_large_; }
  std::string& Body() { return body_; }

 private:
  bool CheckSize() {
    if (limit_ >= 0 && static_cast<int64_t>(body_.size()) > limit_) too_large_ = true;
    return !too_large_;
  }
  void End() {
    if (stream_open_) inflateEnd(&stream_);
    stream_open_ = false;
    inflating_ = false;
  }
  int64_t limit_ = -1;
  std::string body_;
  z_stream stream_{};
  bool stream_open_ = false, inflating_ = false, deflate_ = false, raw_deflate_ = false;
  bool started_ = false, finished_ = false, failed_ = false, too_large_ = false;
};

// Not from inside one of the reply's own signals, which Qt does not expect.
void AbortLater(QObject* guard, QNetworkReply* reply) {
  QTimer::singleShot(0, guard, [reply = QPointer<QNetworkReply>(reply)] {
    if (reply && reply->isRunning()) reply->abort();
  });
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
  bool too_large = false;  // the declared length is past the limit
  bool headers_seen = false;
  int64_t maximum_body = -1;
  BodyReader reader;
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

void HTTPSocket::SetMaximumBodySize(int64_t bytes) { state_->maximum_body = bytes; }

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
  st.too_large = false;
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
  // Offered by hand, so that Qt leaves the body packed (see BodyReader).
  request.setRawHeader("Accept-Encoding", "gzip, deflate");
  if (!st.mime.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, st.mime);

  request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  request.setHeader(QNetworkRequest::ContentLengthHeader, st.body.size());
  auto* upload = new OneShotBody(st.body);
  QNetworkReply* reply = method == "POST"
                             ? Manager().post(request, upload)
                             : Manager().sendCustomRequest(request, QByteArray::fromStdString(method), upload);
  upload->setParent(reply);
  st.reply = reply;
  int64_t limit = st.maximum_body;
  st.reader.Begin({}, limit);
  st.headers_seen = false;
  bool proxy = ProxyInEffect(qurl);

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
  // The body is taken as it comes, so that one past the limit is never held whole.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, st.guard, [weak, reply, limit] {
    auto s = weak.lock();
    if (!s || s->reply != reply || s->headers_seen) return;
    s->headers_seen = true;
    QByteArray encoding = reply->rawHeader("Content-Encoding");
    s->reader.Begin(encoding, limit);
    QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    s->too_large = limit >= 0 && encoding.isEmpty() && declared.isValid() && declared.toLongLong() > limit;
    if (s->too_large || s->reader.Failed()) AbortLater(s->guard, reply);
  });
  QObject::connect(reply, &QNetworkReply::readyRead, st.guard, [weak, reply] {
    auto s = weak.lock();
    if (!s || s->reply != reply) return;
    QByteArray bytes = reply->readAll();
    if (!s->reader.Add(bytes.constData(), static_cast<size_t>(bytes.size()))) AbortLater(s->guard, reply);
  });
  QObject::connect(reply, &QNetworkReply::finished, st.guard, [weak, reply, url, proxy] {
    auto s = weak.lock();
    if (!s || s->reply != reply) return;
    s->reply = nullptr;
    s->timer->stop();
    QObject::disconnect(reply, nullptr, s->guard, nullptr);
    reply->deleteLater();

    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QNetworkReply::NetworkError error = reply->error();
    if (status.isValid() && !s->timed_out && reply->isOpen()) {
      QByteArray rest = reply->readAll();
      s->reader.Add(rest.constData(), static_cast<size_t>(rest.size()));
      s->reader.Finish();
    }
    bool too_large = s->too_large || s->reader.TooLarge();
    bool damaged = !too_large && s->reader.Failed();
    bool answered = !s->timed_out && !too_large && !damaged && status.isValid() && IsStatusError(error);
    std::string message;
    std::optional<std::string> body;
    if (answered) {
      s->headers.clear();
      for (auto& pair : reply->rawHeaderPairs()) s->headers.emplace_back(pair.first, pair.second);
      if (!s->reader.Body().empty()) body = std::move(s->reader.Body());
    } else if (too_large) {
      message = kTooLarge;
    } else if (damaged) {
      message = kDamaged;
    } else if (!s->timed_out && status.isValid() && error == QNetworkReply::RemoteHostClosedError) {
      // The status line and headers came; the connection closed before the body was whole.
      message = kCutShort;
    } else {
      message = s->timed_out ? "The server did not answer." : MessageFor(error, s->tls_refused, proxy);
    }
    s->reader.Begin({}, -1);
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
