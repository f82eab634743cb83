// Running the event loop from a test until something happens.
#pragma once

#include <functional>

namespace testloop {

// Serves events until the condition holds (true) or the time is up (false).
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms);

// Serves events for the given time, then delivers what was posted.
void Spin(int ms);

}  // namespace testloop
