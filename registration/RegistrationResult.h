// The outcome of one registration attempt, as the registering sheet shows it.
#pragma once

#include <string>

class RegistrationResult {
 public:
  std::string message;  // "" for a success; else the text the user sees
  bool success = false;
};
