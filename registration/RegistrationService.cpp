/*
 * Sends JSON requests to the registration service. PostJSON asks for the base URL at each send, so
 * a test's override counts from the next request on, and clearing it brings back the build
 * setting.
 */
#include "registration/RegistrationService.h"

#include <regex>

#include "BuildSettings.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/net/HTTPSocket.h"
#include "platform/framework/net/JSON.h"

namespace {

std::string& TestOverride() {
  static std::string url;
  return url;
}

}  // namespace

namespace RegistrationService {

std::string BaseURL() {
  if (!TestOverride().empty()) return TestOverride();
  return BuildSettings::kServiceURL;
}

void SetBaseURLForTesting(const std::string& url) {
  static const std::regex loopback(R"(^https://(localhost|127\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}):[0-9]{1,5}$)");
  if (!url.empty() && !std::regex_match(url, loopback))
    throw UnsupportedFormatException("A test may point the client only at a loopback service.");
  TestOverride() = url;
}

void PostJSON(HTTPSocket& socket, const std::string& path, const JSONObject& body) {
  socket.SetMaximumBodySize(kMaximumAnswerSize);
  socket.SetRequestContent(GenerateJSON(JSONValue(body)), kJSONMimeType);
  socket.Send("POST", BaseURL() + path);
}

std::string StatusLine(const std::string& url, int64_t status) {
  return "POST " + url + " returned status code " + std::to_string(status) + ".";
}

}  // namespace RegistrationService
