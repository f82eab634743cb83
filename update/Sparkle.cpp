#include "update/Sparkle.h"

#include "foundation/NSURL.h"
#include "update/SUUpdater.h"

namespace Sparkle {

using Foundation::NSBundle;
using Foundation::NSURL;
using Foundation::Ref;

Ref<NSBundle> Bundle() {
  // Once the framework's bundle exists in this process, the identifier finds
  // it; the Frameworks folder is then not consulted.
  Ref<NSBundle> found = NSBundle::LoadFromIdentifier("org.sparkle-project.Sparkle");
  if (found) return found;
  Ref<NSURL> frameworks = NSBundle::MainBundle()->PrivateFrameworksURL();
  return NSBundle::LoadFromURL(frameworks->AppendComponent("Sparkle.framework"));
}

void SetFeedURL(const Foundation::String& value) {
  auto updater = Foundation::New<SUUpdater>();
  updater->SetFeedURL(value);
}

void Cleanup() {}

}  // namespace Sparkle
