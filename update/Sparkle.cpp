#include "update/Sparkle.h"

namespace Sparkle {

void SetFeedURL(const std::string&) {}

void Cleanup() {}

}  // namespace Sparkle
