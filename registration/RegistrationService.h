// The registration service: where it is, and the texts and log lines its
// answers turn into. The controllers and the wizard's pods request share it.
#pragma once

#include <cstdint>
#include <string>

class HTTPSocket;
class JSONObject;

namespace RegistrationService {

// The base URL ("https://host", no path, no trailing "/"): the build
// setting, read here and nowhere else.
std::string BaseURL();
// Points the client at a loopback service for a test: only
// "https://127.x.x.x:port" or "https://localhost:port"; anything else raises
// UnsupportedFormatException. "" goes back to the build setting.
void SetBaseURLForTesting(const std::string& url);

inline constexpr const char* kPodsPath = "/devices/pods";
inline constexpr const char* kRegisterPath = "/devices/register/";
inline constexpr const char* kValidateCodePath = "/devices/validate/code/";
inline constexpr const char* kJSONMimeType = "application/json";
// The largest answer body a request to the service takes (bytes).
inline constexpr int64_t kMaximumAnswerSize = 1 << 20;

inline constexpr const char* kNetworkErrorText =
    "A network error occurred while registering your device.  Please try again.";
inline constexpr const char* kRegistrationFailureText =
    "An error occurred while registering your device.  Please try again. ";
inline constexpr const char* kInvalidCodeText =
    "The registration code is invalid or expired.  Please ask your administrator to send a new one to you.";
inline constexpr const char* kNilContentMessage = "Nil Content";
// Logged when a pods answer's body is text but not JSON.
inline constexpr const char* kInvalidPodsJSONLine = "Caught an InvalidJSONException while reading the pods answer.";

// POSTs body as JSON to BaseURL() + path on socket, its answer capped at
// kMaximumAnswerSize. The socket's handlers are added before.
void PostJSON(HTTPSocket& socket, const std::string& path, const JSONObject& body);

// "POST <url> returned status code <status>."
std::string StatusLine(const std::string& url, int64_t status);

}  // namespace RegistrationService
