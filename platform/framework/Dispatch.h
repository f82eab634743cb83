// The dispatch barrier. Every call from Qt into system code (events,
// handlers, menu actions, network callbacks) goes through Dispatch: it runs
// the call inside an autorelease pool and catches every exception, C++ or
// Objective-C, so none ever crosses Qt's event loop.
#pragma once

#include <functional>

#include "platform/core/Exceptions.h"

void Dispatch(const std::function<void()>& fn);

// What happens to an exception that reaches the barrier. The application
// installs its handler (UnhandledException event, then default handling);
// the setter answers the previous one.
using UnhandledExceptionHandler = std::function<void(RuntimeException&)>;
UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);

// Gives an exception to the installed handler, as the barrier does.
void ReportUnhandledException(RuntimeException& e);
