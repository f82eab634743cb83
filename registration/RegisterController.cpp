/*
 * Carries a registration from request to result for the concrete controllers. SendRegistration
 * binds the socket's two events and posts; a page goes to the subclass's
 * HandleRegisterPageReceived, which uses ReadAnswer and then Report, while an error goes to
 * HandleRegisterError. Both roads end in RaiseEventReturnRegistrationResult. A subclass must stop
 * when ReadAnswer gives nullopt, or a second result would follow.
 */
#include "registration/RegisterController.h"

#include "app/QLXEntryPoint.h"
#include "platform/core/DebugLog.h"
#include "platform/framework/net/URL.h"
#include "platform/core/UTF8.h"
#include "registration/RegistrationService.h"

using namespace RegistrationService;

std::shared_ptr<RegistrationResult> RegisterController::CreateRegistrationResult(bool success,
                                                                                 const std::string& message) {
  auto result = std::make_shared<RegistrationResult>();
  result->success = success;
  result->message = message;
  return result;
}

void RegisterController::HandleRegisterError(HTTPSocket&, const RuntimeException& failure) {
  DebugLog(failure.Message());
  std::string message = kNetworkErrorText;
  // For other kinds of failure the exception's own text goes to the log alone, so that line is
  // where to look for the cause.
  if (dynamic_cast<const NetException*>(&failure)) message = failure.Message();
  RaiseEventReturnRegistrationResult(CreateRegistrationResult(false, message));
}

void RegisterController::RaiseEventReturnRegistrationResult(std::shared_ptr<RegistrationResult> result) {
  ReturnRegistrationResult.Raise(*this, std::move(result));
}

void RegisterController::SendRegistration(const std::string& path, const JSONObject& body) {
  socket = std::make_unique<HTTPSocket>();
  socket->PageReceived.AddHandler([this](HTTPSocket& s, const std::string& url, int64_t status,
                                         const std::optional<std::string>& content) {
    HandleRegisterPageReceived(s, url, status, content);
  });
  socket->Error.AddHandler([this](HTTPSocket& s, const RuntimeException& failure) { HandleRegisterError(s, failure); });
  // Posted last, so that both handlers are in place before an answer or an error can arrive.
  PostJSON(*socket, path, body);
}

std::optional<JSONObject> RegisterController::ReadAnswer(HTTPSocket& s, const std::string& url, int64_t status,
                                                         const std::optional<std::string>& body) {
  DebugLog(StatusLine(url, status));
  try {
    // Thrown so that a missing body takes the same road as bad UTF-8 or bad JSON: the catch below.
    if (!body) throw NilObjectException(kNilContentMessage);
    return ParseJSON(DecodeUTF8(*body)).AsObject();
  } catch (const RuntimeException& e) {
    HandleRegisterError(s, e);
    return std::nullopt;
  }
}

void RegisterController::StoreEntryPoint(const JSONValue& entry_point) {
  const std::string& url = entry_point.AsString();
  // Stored, an unusable value would read back as "not registered" or load
  // nothing, after the user was told it worked.
  if (!IsAbsoluteWebURL(url))
    throw UnsupportedFormatException("The entry point in the answer is not an absolute http or https URL.");
  QLXEntryPoint::SetValue(url);
}

std::string RegisterController::StatusFailureMessage(int64_t status, const JSONObject& answer) {
  // The closing bracket is added at the return, which leaves room for the code: a 404 ends in
  // "(404)", a 500 with error_code 12 in "(500 / 12)".
  std::string message = std::string(kRegistrationFailureText) + "(" + std::to_string(status);
  if (status == 500) {
    if (answer.HasKey("error_code")) {
      int64_t code = answer.Value("error_code").AsInt64();
      DebugLog("Servoy result code is " + std::to_string(code) + ".");
      message += " / " + std::to_string(code);
    } else {
      DebugLog("No servoy code was returned.");
    }
  }
  return message + ")";
}
