/*
 * Registers with a pod's serial and a description, and turns the answer into one result. A 201
 * succeeds only after the entry point is stored; a raise on the way there becomes a failure
 * through Report.
 */
#include "registration/CredsRegisterController.h"

#include "registration/RegistrationService.h"

using namespace RegistrationService;

CredsRegisterController::CredsRegisterController(int64_t zkpod_sn, const std::string& device_description)
    : zkpodSN(zkpod_sn) {
  description = device_description;
}

void CredsRegisterController::Register() {
  JSONObject body;
  body.Set("zkpod_sn", JSONValue(zkpodSN));
  body.Set("description", JSONValue(description));
  SendRegistration(kRegisterPath, body);
}

void CredsRegisterController::HandleRegisterPageReceived(HTTPSocket& s, const std::string& url, int64_t status,
                                                         const std::optional<std::string>& body) {
  auto answer = ReadAnswer(s, url, status, body);
  if (!answer) return;
  Report(s, [&] {
    if (status == 201) {
      // The entry point sits one level down here, under "links", whereas the answer to a code has
      // it at the top.
      StoreEntryPoint(answer->Value("links").AsObject().Value("entry_point"));
      return CreateRegistrationResult(true, "");
    }
    if (status == 400) return CreateRegistrationResult(false, std::string(kRegistrationFailureText) + "(400)");
    return CreateRegistrationResult(false, StatusFailureMessage(status, *answer));
  });
}
