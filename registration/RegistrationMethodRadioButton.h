// A member of the wizard's set of two registration-method buttons.
#pragma once

#include <cstdint>

#include "platform/framework/Controls.h"

class RegistrationMethodRadioButton : public RadioButton {
 public:
  // Built from a layout, the member takes the index of its record.
  explicit RegistrationMethodRadioButton(int64_t index = -1);
};
