// GNUstep base is loaded at the first use of Foundation, not when the process
// starts: registering its classes takes longer than anything else before a
// window shows, and the content window needs none of them.
#pragma once

namespace objc {

// Loads GNUstep base once (then puts the Foundation stand-ins in place);
// safe from any thread. A library that cannot be loaded ends the process:
// nothing of Foundation could work.
void LoadFoundation();
// True once LoadFoundation has run.
bool FoundationLoaded();
// Runs fn on the thread that loads GNUstep base, after the Foundation
// stand-ins and before LoadFoundation returns to anyone; at once when base
// is loaded already. For what must exist whenever Foundation can be used
// (the AppKit classes, which need NSObject).
void WhenFoundationLoaded(void (*fn)());
// The loaded library's handle (loads it first).
void* FoundationHandle();

}  // namespace objc
