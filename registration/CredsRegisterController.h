// The administrator's road: registers the Mac in the chosen pod.
#pragma once

#include <cstdint>

#include "registration/RegisterController.h"

class CredsRegisterController : public RegisterController {
 public:
  CredsRegisterController(int64_t zkpodSN, const std::string& description);

  void Register() override;
  void HandleRegisterPageReceived(HTTPSocket& socket, const std::string& url, int64_t status,
                                  const std::optional<std::string>& body) override;

  int64_t zkpodSN = 0;
};
