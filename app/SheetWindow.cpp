/*
 * Gives the sheets their common ground: a known canvas kind, a plain background and a copy of the
 * parent's position and size.
 */
#include "app/SheetWindow.h"

#include "app/LogoBugCanvas.h"
#include "platform/core/Exceptions.h"

void SheetWindow::Layout() {
  // Must precede the base layout, which places the canvas by its kind.
  RegisterLogoBugCanvas();
  Window::Layout();
}

void SheetWindow::Event_Paint(Graphics& g, const std::vector<Rect>&) {
  g.SetForeColor(BackColor());
  g.FillRect(0, 0, static_cast<double>(g.Width()), static_cast<double>(g.Height()));
}

void SheetWindow::bufferParentWindowProperties(Window* parent) {
  if (!parent) throw NilObjectException();
  parentTop = parent->Top();
  parentLeft = parent->Left();
  parentWidth = parent->Width();
  parentHeight = parent->Height();
}
