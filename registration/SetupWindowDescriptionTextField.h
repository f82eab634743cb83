// The device-description field: like the other inputs, with a cue text
// naming this kind of computer.
#pragma once

#include "platform/framework/Controls.h"

class SetupWindowDescriptionTextField : public TextField {
 public:
  // Raises NilObjectException when no App is registered.
  void Event_Open() override;
};
