// The Cocoa methods GNUstep lacks or answers otherwise than the wrappers
// expect, put in place once per process. A program that uses the wrappers
// without the framework calls InstallFoundationAdditions() before its first
// message.
#pragma once

namespace objc {

// Idempotent and safe from any thread; nothing is added to the message path.
void InstallFoundationAdditions();

}  // namespace objc
