// A process without a GUI application: the string measurements answer zero
// and drawing does nothing, where Qt would end the process.
#include <QCoreApplication>
#include <cstdio>

#include "foundation/NSString.h"
#include "platform/appkit/AppKit.h"
#include "platform/objc/FoundationAdditions.h"
#include "platform/objc/Runtime.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // As the client does: asked for before GNUstep base is loaded, the
  // methods are there once it is.
  AppKit::RegisterAdditions();
  objc::AutoreleasePool pool;
  objc::InstallFoundationAdditions();
  using namespace Foundation;
  auto text = Convert<NSString>(String("measured"));
  text->Draw(NSPoint{1, 1}, Nil);
  text->Draw(NSRect{{0, 0}, {10, 10}}, 1, Nil);
  NSSize size = text->BoundingSize(Nil);
  NSRect rect = text->BoundingRect(NSSize{100, 0}, 1, Nil);
  std::printf("%g %g %g %g %g %g\n", size.width, size.height, rect.origin.x, rect.origin.y, rect.size.width,
              rect.size.height);
  return 0;
}
