#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace testloop {

namespace {
// Sleeps on the loop until an event comes, woken at least every 10 ms.
void ServeOnce(QTimer& tick) {
  if (!tick.isActive()) tick.start(10);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
  QDeadlineTimer deadline(timeout_ms);
  QTimer tick;
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    ServeOnce(tick);
  }
  return true;
}

void Spin(int ms) {
  QDeadlineTimer deadline(ms);
  QTimer tick;
  while (!deadline.hasExpired()) ServeOnce(tick);
  QCoreApplication::sendPostedEvents();
}

}  // namespace testloop
