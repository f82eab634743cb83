// A registration service for tests: HTTPS on 127.0.0.1 with a certificate
// from an authority made for this test process. It records every request
// and answers each from a script, in order.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/net/JSON.h"

namespace fake {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Reply {
  // Bytes: body is written as it is, nothing added (a broken answer).
  enum class Kind { Answer, Hang, Close, Bytes };
  Kind kind = Kind::Answer;
  int status = 200;
  Headers headers;
  std::optional<std::string> body;  // nullopt: no body at all
  std::chrono::milliseconds delay{0};

  static Reply Json(int status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", "application/json");
    return r;
  }
  static Reply Raw(int status, std::optional<std::string> body, std::string content_type = "text/html") {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    if (r.body) r.headers.emplace_back("Content-Type", std::move(content_type));
    return r;
  }
  // Location: a path here is made absolute on this service.
  static Reply Redirect(int status, std::string location) {
    Reply r = Json(status, "{}");
    r.headers.emplace_back("Location", std::move(location));
    return r;
  }
  static Reply Hang() {
    Reply r;
    r.kind = Kind::Hang;
    return r;
  }
  static Reply Bytes(std::string bytes) {
    Reply r;
    r.kind = Kind::Bytes;
    r.body = std::move(bytes);
    return r;
  }
  static Reply CloseWithoutAnswer() {
    Reply r;
    r.kind = Kind::Close;
    return r;
  }
  Reply& With(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  Reply& After(std::chrono::milliseconds d) {
    delay = d;
    return *this;
  }
};

struct Request {
  std::string method;
  std::string path;
  Headers headers;  // names in lower case
  std::string body;
  std::optional<JSONValue> json;  // the body, when it is JSON

  bool HasHeader(const std::string& name) const;
  std::string Header(const std::string& name) const;
};

class FakeService {
 public:
  enum class Trust { Trusted, Untrusted, OtherName };
  // Starts listening at once. A Trusted service's authority is added to this
  // process's default TLS configuration; an Untrusted one's never is. An
  // OtherName service shows a certificate of the trusted authority for
  // "another.invalid", not for 127.0.0.1, so no name needs looking up.
  explicit FakeService(Trust trust = Trust::Trusted);
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // "https://127.0.0.1:<port>"
  std::string BaseURL() const;
  // Queues the answer to the next request without one; a request with
  // nothing queued gets 404 with no body.
  void Enqueue(Reply reply);
  const std::vector<Request>& Requests() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Runs the event loop until done() or the time is up; answers done().
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace fake
