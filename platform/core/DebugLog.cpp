/*
 * Passes each log line to a replaceable sink, one per log. The setters return the sink they
 * replace, so a caller can put it back.
 */
#include "platform/core/DebugLog.h"

#include <syslog.h>

#include <cstdio>
#include <utility>

namespace {

void DefaultDebugSink(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  // The line goes in as an argument, so a percent sign in it is not taken for a format.
  syslog(LOG_USER | LOG_DEBUG, "%s", line.c_str());
}

void DefaultSystemSink(int level, const std::string& line) {
  std::fprintf(stderr, "[%d] %s\n", level, line.c_str());
  std::fflush(stderr);
  syslog(LOG_USER | LOG_NOTICE, "[%d] %s", level, line.c_str());
}

// Built on first use, so logging works even during static initialisation elsewhere.
DebugLogSink& DebugSink() {
  static DebugLogSink sink = DefaultDebugSink;
  return sink;
}
SystemLogSink& SystemSink() {
  static SystemLogSink sink = DefaultSystemSink;
  return sink;
}

}  // namespace

void DebugLog(const std::string& line) { DebugSink()(line); }
void SystemLog(int level, const std::string& line) { SystemSink()(level, line); }

DebugLogSink SetDebugLogSink(DebugLogSink sink) {
  // An empty function brings back the default sink; calling it would throw.
  auto old = std::exchange(DebugSink(), sink ? std::move(sink) : DebugLogSink(DefaultDebugSink));
  return old;
}
SystemLogSink SetSystemLogSink(SystemLogSink sink) {
  auto old = std::exchange(SystemSink(), sink ? std::move(sink) : SystemLogSink(DefaultSystemSink));
  return old;
}
