// Base of the sheet dialogs: paints itself in its back colour and records
// the geometry of the window it belongs to.
#pragma once

#include "platform/framework/Window.h"

class SheetWindow : public Window {
 protected:
  using Window::Window;
  // Every sheet places a LogoBugCanvas: its kind is made known here.
  void Layout() override;
  void Event_Paint(Graphics& g, const std::vector<Rect>& areas) override;
  // Raises NilObjectException for a missing parent, storing nothing.
  virtual void bufferParentWindowProperties(Window* parent);
  // Nothing to do here: a sheet stays where the framework places it.
  virtual void positionForPlatform() {}

  int64_t parentTop = 0;
  int64_t parentLeft = 0;
  int64_t parentWidth = 0;
  int64_t parentHeight = 0;
};
