// A canvas showing the brand mark, scaled to fill it; placed on every sheet.
#pragma once

#include "platform/framework/Controls.h"

class LogoBugCanvas : public Canvas {
 public:
  void Event_Open() override;
  void Event_Paint(Graphics& g, const std::vector<Rect>& areas) override;
};

// Makes the kind "LogoBugCanvas" known to the layouts; safe to call again.
void RegisterLogoBugCanvas();
