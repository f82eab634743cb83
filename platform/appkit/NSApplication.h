// NSApplication for GNUstep base, which has no AppKit: the shared
// application object and the standard About panel, drawn with Qt.
#pragma once

namespace AppKit {

// Registers the run-time class "NSApplication" (once; nothing when a class
// of that name exists).
void RegisterApplicationClass();

}  // namespace AppKit
