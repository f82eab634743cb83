// The AppKit pieces this platform lacks, registered as Objective-C run-time
// classes and methods once per process by the framework's start-up:
//   NSString drawing   the string-drawing methods (StringDrawing.h)
//   NSApplication      +sharedApplication, -orderFrontStandardAboutPanelWithOptions:
//                      (an About dialog drawn with Qt)
//   LumetraUpdateHost  +fetchFeedAtURL:forUpdater:, +showUpdateAlert:
//                      (the update framework's way to the network and the screen)
#pragma once

#include <string>

namespace AppKit {

// Idempotent; called by Framework::RegisterPlugins(). The classes are made
// when GNUstep base is loaded (objc::WhenFoundationLoaded), at once when it
// is loaded already; calling this never loads it.
void RegisterAdditions();

// The update alert: one non-modal message box (object name "UpdateAlert",
// Qt property "kind", plain text) that replaces one still open, and one log
// line. kind is "available", "upToDate" or "error".
void ShowUpdateAlert(const std::string& kind, const std::string& title, const std::string& text);

}  // namespace AppKit
