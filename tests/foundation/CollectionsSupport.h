// Small helpers over the real GNUstep runtime for the collection tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/NSArray.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "foundation/core/NSObject.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Messaging.h"

namespace collections_test {

using namespace Foundation;

inline Ref<NSString> Str(const char* text) { return Convert<NSString>(String(text)); }

inline std::string Text(const Ref<NSString>& s) { return String(*s).ToUTF8(); }

// A string object of its own, equal to but not identical with other strings
// of the same text.
inline Ref<NSString> FreshStr(const char* text) {
  id s = objc::Send<id>(objc::Send<id>(NSClassFromString("NSMutableString"), "alloc"),
                        "initWithString:", CFString(String(text)).get());
  return New<NSString>(s, true);
}

inline objc::NSUInteger RetainCount(id object) {
  return objc::Send<objc::NSUInteger>(object, "retainCount");
}

inline bool IsKindOf(id object, const char* cls) {
  return objc::Send<objc::BOOL>(object, "isKindOfClass:", NSClassFromString(cls)) != objc::NO;
}

// A folder of this test run (the test main gives each run a fresh data home).
inline std::filesystem::path TestFolder() {
  std::filesystem::path dir = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "collections";
  std::filesystem::create_directories(dir);
  return dir;
}

inline Ref<NSURL> FileURL(const std::filesystem::path& path) {
  id url = objc::Send<id>(NSClassFromString("NSURL"), "fileURLWithPath:",
                          CFString(String(path.string())).get());
  return New<NSURL>(url, false);
}

// The message of the NilObjectException the call raises.
inline std::string NilMessage(const std::function<void()>& call) {
  try {
    call();
  } catch (const NilObjectException& e) {
    return e.Message();
  }
  return "<nothing raised>";
}

// The element pointers of an array, in index order, by "objectAtIndex:".
inline std::vector<id> Elements(const Ref<NSArray>& array) {
  std::vector<id> out;
  for (int64_t i = 0; i < array->Count(); ++i) out.push_back(array->Value(i));
  return out;
}

}  // namespace collections_test
