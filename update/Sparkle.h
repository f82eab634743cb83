// The update module: finds the update framework at run time (never linked)
// and hands its shared updater the feed URL; see SUUpdater.h.
#pragma once

#include "foundation/NSBundle.h"
#include "foundation/core/String.h"

namespace Sparkle {

// The framework's bundle: first by its identifier, else "Sparkle.framework"
// in the main bundle's private Frameworks folder; Nil when it is nowhere. A
// Nil main bundle or Frameworks URL raises NilObjectException.
Foundation::Ref<Foundation::NSBundle> Bundle();

// The module's FeedURL property (set only): a new updater wrapper is given
// the URL. Without the framework anywhere this raises NilObjectException
// before any updater is sent anything.
void SetFeedURL(const Foundation::String& value);

// Nothing to tidy up.
void Cleanup();

}  // namespace Sparkle
