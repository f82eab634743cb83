// What the registering sheet drives. The two handlers take the request
// object's event arguments, so they can be bound to its events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/framework/net/HTTPSocket.h"

class RegisterControllerInterface {
 public:
  virtual ~RegisterControllerInterface() = default;
  virtual void HandleRegisterError(HTTPSocket& socket, const RuntimeException& failure) = 0;
  virtual void HandleRegisterPageReceived(HTTPSocket& socket, const std::string& url, int64_t status,
                                          const std::optional<std::string>& body) = 0;
  virtual void Register() = 0;
};
