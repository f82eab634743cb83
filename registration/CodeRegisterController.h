// The resident's road: registers the Mac with an e-mailed code.
#pragma once

#include "registration/RegisterController.h"

class CodeRegisterController : public RegisterController {
 public:
  explicit CodeRegisterController(const std::string& code);

  void Register() override;
  void HandleRegisterPageReceived(HTTPSocket& socket, const std::string& url, int64_t status,
                                  const std::optional<std::string>& body) override;

  std::string code;
};
