// The update module: hands the feed URL to the update framework at start and
// tidies up at the end. The framework itself is not driven yet, so both
// calls succeed and do nothing.
#pragma once

#include <string>

namespace Sparkle {
// The module's FeedURL property (set only).
void SetFeedURL(const std::string& url);
void Cleanup();
}  // namespace Sparkle
