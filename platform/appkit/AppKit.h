// The AppKit pieces this platform lacks, registered as Objective-C run-time
// classes and methods once per process by the framework's start-up.
#pragma once

namespace AppKit {

// Idempotent; called by Framework::RegisterPlugins().
void RegisterAdditions();

}  // namespace AppKit
