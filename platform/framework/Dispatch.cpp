/*
 * Runs a callable inside an autorelease pool, turns whatever escapes it into a RuntimeException
 * and passes that to one process-wide handler. The handler starts out as LogAndQuit, which also
 * steps in when an installed handler throws.
 */
#include "platform/framework/Dispatch.h"

#include <QCoreApplication>
#include <utility>

#include "platform/core/DebugLog.h"
#include "platform/objc/Runtime.h"

namespace {

void LogAndQuit(RuntimeException& e) {
  DebugLog(std::string("Unhandled ") + e.TypeName() + ": " + e.Message());
  QCoreApplication::exit(1);
}

UnhandledExceptionHandler& Handler() {
  static UnhandledExceptionHandler handler = LogAndQuit;
  return handler;
}

}  // namespace

UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler) {
  // An empty function would throw when called, so it is replaced by LogAndQuit. The previous
  // handler goes back to the caller.
  return std::exchange(Handler(), handler ? std::move(handler) : UnhandledExceptionHandler(LogAndQuit));
}

void ReportUnhandledException(RuntimeException& e) {
  // The handler itself must not let anything escape either.
  try {
    Handler()(e);
  } catch (...) {
    LogAndQuit(e);
  }
}

void Dispatch(const std::function<void()>& fn) {
  objc::AutoreleasePool pool;
  try {
    objc::RunCatchingObjC(fn);
  } catch (RuntimeException& e) {
    ReportUnhandledException(e);
  } catch (std::exception& e) {
    RuntimeException wrapped(e.what());
    ReportUnhandledException(wrapped);
  } catch (...) {
    RuntimeException wrapped("Unknown exception");
    ReportUnhandledException(wrapped);
  }
}
