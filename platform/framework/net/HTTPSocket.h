// Asynchronous HTTP(S) client: one object per request, all over one shared
// connection manager. Every answer that carries an HTTP status arrives as
// PageReceived, whatever the status; anything else arrives as Error, with a
// NetException whose message is fit to show to the user. Exactly one of the
// two is raised per Send, on the main event loop, never from inside Send.
//
// TLS is always verified and redirects are never followed (a 3xx is an
// answer like any other). No cookies and no stored credentials are sent.
// The time-out (60 seconds) covers the whole exchange: a request whose
// answer is not complete by then fails.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Exceptions.h"

class HTTPSocket {
 public:
  HTTPSocket();
  // A request under way is aborted; nothing is delivered afterwards.
  ~HTTPSocket();
  HTTPSocket(const HTTPSocket&) = delete;
  HTTPSocket& operator=(const HTTPSocket&) = delete;

  // The body for the next Send, and its MIME type (the Content-Type header).
  void SetRequestContent(const std::string& body, const std::string& mime_type);
  // Starts the request and returns at once. A request still under way on
  // this object is aborted first and delivers nothing.
  void Send(const std::string& method, const std::string& url);
  // Answers with a body larger than this (after decompression) fail with
  // "The answer from the server is too large."; negative: no limit (the
  // default). Applies to the requests sent afterwards.
  void SetMaximumBodySize(int64_t bytes);
  // A header of the latest answer ("" when absent or before any answer).
  std::string ResponseHeader(const std::string& name) const;

  // url: as given to Send; body: nullopt when the answer has none (an empty
  // body counts as none).
  Event<HTTPSocket, void(const std::string& url, int64_t status, const std::optional<std::string>& body)>
      PageReceived;
  Event<HTTPSocket, void(const RuntimeException& failure)> Error;

  // The time-out of every request sent afterwards; tests shorten it.
  static void SetTimeoutForTesting(std::chrono::milliseconds timeout);
  static std::chrono::milliseconds Timeout();

  struct State;

 private:
  std::shared_ptr<State> state_;
};
