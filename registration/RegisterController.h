// Base of the two registration controllers: one registration per Register,
// reported as exactly one RegistrationResult through ReturnRegistrationResult.
// The controller owns its latest request object; replacing or destroying it
// aborts the request, so a destroyed controller reports nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/framework/net/JSON.h"
#include "registration/RegisterControllerInterface.h"
#include "registration/RegistrationResult.h"

class RegisterController : public RegisterControllerInterface {
 public:
  RegisterController() = default;
  ~RegisterController() override = default;
  RegisterController(const RegisterController&) = delete;
  RegisterController& operator=(const RegisterController&) = delete;

  virtual std::shared_ptr<RegistrationResult> CreateRegistrationResult(bool success, const std::string& message);
  // Logs the failure's message and reports a failure: the message itself for
  // a NetException, the network-error text for anything else.
  void HandleRegisterError(HTTPSocket& socket, const RuntimeException& failure) override;

  std::string description;
  std::unique_ptr<HTTPSocket> socket;

  Event<RegisterController, void(std::shared_ptr<RegistrationResult>)> ReturnRegistrationResult;

 protected:
  virtual void RaiseEventReturnRegistrationResult(std::shared_ptr<RegistrationResult> result);

  // Register's steps: a new request object (the previous one is aborted),
  // bound to this controller, POSTing the JSON body to the service path.
  void SendRegistration(const std::string& path, const JSONObject& body);
  // The steps every answer shares: the status line, then the body as a JSON
  // object. Answers nullopt once it has reported the failure itself.
  std::optional<JSONObject> ReadAnswer(HTTPSocket& socket, const std::string& url, int64_t status,
                                       const std::optional<std::string>& body);
  // The entry point of a 201 answer, stored; raises when it is unusable or
  // the store fails, so that no success is reported.
  static void StoreEntryPoint(const JSONValue& entry_point);
  // The failure text of a 500 (with its log line) or of another status.
  static std::string StatusFailureMessage(int64_t status, const JSONObject& answer);
  // The outcome computed by a concrete controller, reported once: a failure
  // while computing it goes to HandleRegisterError instead.
  template <typename F>
  void Report(HTTPSocket& socket, F&& outcome) {
    std::shared_ptr<RegistrationResult> result;
    try {
      result = outcome();
    } catch (const RuntimeException& e) {
      HandleRegisterError(socket, e);
      return;
    }
    RaiseEventReturnRegistrationResult(std::move(result));
  }
};
