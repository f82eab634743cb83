// The system debug log: one line per call, to standard error and syslog.
#pragma once

#include <functional>
#include <string>

void DebugLog(const std::string& line);

// The system log with a level (syslog-style numbers or the framework's own).
void SystemLog(int level, const std::string& line);

// Tests replace the sinks to see the lines; each setter answers the old sink.
using DebugLogSink = std::function<void(const std::string&)>;
using SystemLogSink = std::function<void(int, const std::string&)>;
DebugLogSink SetDebugLogSink(DebugLogSink sink);
SystemLogSink SetSystemLogSink(SystemLogSink sink);
