#include "app/LogoBugCanvas.h"

#include "app/Pictures.h"

void LogoBugCanvas::Event_Open() { SetBackdrop(qlxbug()); }

void LogoBugCanvas::Event_Paint(Graphics& g, const std::vector<Rect>&) {
  auto picture = qlxbug();
  double width = static_cast<double>(Width());
  double height = static_cast<double>(Height());
  // A missing picture draws nothing (the framework logs it once); the whole
  // mark is scaled to the canvas, each axis on its own.
  double source_width = picture ? static_cast<double>(qlxbug()->Width()) : 0;
  double source_height = picture ? static_cast<double>(qlxbug()->Height()) : 0;
  g.DrawPicture(picture, 0, 0, width, height, 0, 0, source_width, source_height);
}

void RegisterLogoBugCanvas() {
  RegisterControlKind("LogoBugCanvas", [] { return std::make_unique<LogoBugCanvas>(); });
}
