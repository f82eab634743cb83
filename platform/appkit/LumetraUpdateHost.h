// LumetraUpdateHost: the stand-in update framework's only way to the network
// and the screen. It is looked up by name from the framework's code.
//   +fetchFeedAtURL:forUpdater:  one GET through HTTPSocket (TLS verified, no
//       redirect followed, at most 1 MiB); later, on the event loop and
//       through the barrier, exactly one -feedFetchDidFinish: with
//       {status: NSNumber, body: NSData} or {error: NSString}. The updater
//       stays retained until then. A fetch that cannot start (no running
//       application, a failure while setting it up) is answered at once with
//       {error: kFetchNotStarted}. A fetch still under way when the run ends
//       is dropped without an answer.
//   +showUpdateAlert:  {kind, title, text} shown by AppKit::ShowUpdateAlert.
#pragma once

#include <cstddef>

namespace AppKit {

// The largest feed the host accepts.
inline constexpr std::size_t kMaximumFeedSize = 1024 * 1024;
// The error of a fetch that could not start.
inline constexpr const char* kFetchNotStarted = "The request for the update feed could not be started.";

// Registers the run-time class "LumetraUpdateHost" (once).
void RegisterUpdateHostClass();

// Fetches still waiting for their answer (tests).
std::size_t PendingFeedFetches();

}  // namespace AppKit
