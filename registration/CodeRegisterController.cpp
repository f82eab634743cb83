/*
 * Posts the code and turns the service's answer into one registration result. Of the statuses, 201
 * alone can succeed, and then only once the entry point is stored, because a raise inside the
 * lambda makes Report send a failure instead.
 */
#include "registration/CodeRegisterController.h"

#include "registration/RegistrationService.h"

using namespace RegistrationService;

CodeRegisterController::CodeRegisterController(const std::string& registration_code) : code(registration_code) {}

void CodeRegisterController::Register() {
  JSONObject body;
  body.Set("code", JSONValue(code));
  body.Set("platform_sn", JSONValue(2));
  SendRegistration(kValidateCodePath, body);
}

void CodeRegisterController::HandleRegisterPageReceived(HTTPSocket& s, const std::string& url, int64_t status,
                                                        const std::optional<std::string>& body) {
  auto answer = ReadAnswer(s, url, status, body);
  if (!answer) return;
  Report(s, [&] {
    if (status == 201) {
      StoreEntryPoint(answer->Value("entry_point"));
      return CreateRegistrationResult(true, "");
    }
    if (status == 400) {
      // The comparison is exact, so a 400 with another error text falls through to the general
      // message ending in "(400)".
      if (answer->Value("error").AsString() == "invalid code") return CreateRegistrationResult(false, kInvalidCodeText);
      return CreateRegistrationResult(false, std::string(kRegistrationFailureText) + "(400)");
    }
    return CreateRegistrationResult(false, StatusFailureMessage(status, *answer));
  });
}
