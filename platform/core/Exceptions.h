// The exception kinds shared by every subsystem. Handlers catch by kind.
#pragma once

#include <exception>
#include <string>
#include <utility>

class RuntimeException : public std::exception {
 public:
  RuntimeException() = default;
  explicit RuntimeException(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  // The kind's name, for the log line of an unhandled exception.
  virtual const char* TypeName() const noexcept { return "RuntimeException"; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

#define LUMETRA_EXCEPTION_KIND(Name)                                        \
  class Name : public RuntimeException {                                    \
   public:                                                                  \
    using RuntimeException::RuntimeException;                               \
    const char* TypeName() const noexcept override { return #Name; }        \
  };

LUMETRA_EXCEPTION_KIND(NilObjectException)
LUMETRA_EXCEPTION_KIND(OutOfBoundsException)
LUMETRA_EXCEPTION_KIND(TypeMismatchException)
LUMETRA_EXCEPTION_KIND(UnsupportedFormatException)
LUMETRA_EXCEPTION_KIND(IOException)
LUMETRA_EXCEPTION_KIND(NetException)
LUMETRA_EXCEPTION_KIND(InvalidJSONException)
// An Objective-C exception raised by Cocoa, caught at the dispatch barrier.
LUMETRA_EXCEPTION_KIND(ObjCException)

#undef LUMETRA_EXCEPTION_KIND
