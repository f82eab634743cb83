// The wizard's input fields: 16-unit text in a dark grey.
#pragma once

#include "platform/framework/Controls.h"

class SetupWindowTextField : public TextField {
 public:
  void Event_Open() override;
};
