// Wrapper of the update framework's one shared updater. Every wrapper holds
// its own reference to it; nothing is cached: each construction finds the
// framework, its SUUpdater class and the shared updater anew. Properties go
// through an invocation built from the updater's method signature, and only
// when the method's types are those expected, so an updater around nil, or
// one without the method, reads as False or "" and is set to nothing.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {
class NSURL;
}

namespace Sparkle {

class SUUpdater : public Foundation::NSObject {
 public:
  using NSObject::Constructor;
  // Wraps the shared updater, retained. Without the framework anywhere this
  // raises NilObjectException; a framework without the class gives a
  // wrapper around nil.
  void Constructor() override;
  // "checkForUpdates:" through "performSelector:withObject:", nil sender.
  virtual void CheckForUpdates();

  bool AutomaticallyChecksForUpdates();
  void SetAutomaticallyChecksForUpdates(bool value);
  bool automaticallyDownloadsUpdates();
  void SetAutomaticallyDownloadsUpdates(bool value);
  // The feed URL's absolute text; "" when none is set.
  Foundation::String FeedURL();
  // Text that is no URL sets the feed URL to nil.
  void SetFeedURL(const Foundation::String& value);

 private:
  // The framework's updater class; a Nil bundle raises NilObjectException.
  static Class cls();
  // The shared updater, raw; nil when the class is missing.
  static id sharedupdater();

  bool GetBooleanValue(const Foundation::String& selectorName);
  Foundation::Ref<Foundation::NSURL> GetNSURLValue(const Foundation::String& selectorName);
  void SetBooleanValue(const Foundation::String& selectorName, bool value);
  void SetNSURLValue(const Foundation::String& selectorName, const Foundation::Ref<Foundation::NSURL>& value);
};

}  // namespace Sparkle
