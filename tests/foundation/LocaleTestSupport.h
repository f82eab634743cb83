// Helpers over the real GNUstep runtime for the locale, time-zone and
// character-set tests: dates, data and dictionaries are made with messages
// of the tests' own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/NSData.h"
#include "foundation/NSDate.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSString.h"
#include "foundation/core/NSObject.h"
#include "platform/objc/Messaging.h"

namespace locale_test {

using namespace Foundation;

inline Ref<NSString> Str(const char* text) { return Convert<NSString>(String(text)); }

inline std::string Text(id string) { return String::FromCFString(string).ToUTF8(); }

inline bool IsKindOf(id object, const char* cls) {
  return objc::Send<objc::BOOL>(object, "isKindOfClass:", NSClassFromString(cls)) != objc::NO;
}

// A date at this many seconds after 1970-01-01T00:00:00Z.
inline Ref<NSDate> DateAt(double seconds) {
  id date = objc::Send<id>(NSClassFromString("NSDate"), "dateWithTimeIntervalSince1970:", seconds);
  return New<NSDate>(date, false);
}

inline double SecondsOf(const Ref<NSDate>& date) {
  return objc::Send<double>(date->Operator_Convert(), "timeIntervalSince1970");
}

inline Ref<NSData> DataOf(const std::string& bytes) {
  id data = objc::Send<id>(NSClassFromString("NSData"), "dataWithBytes:length:", bytes.data(),
                           objc::NSUInteger{bytes.size()});
  return New<NSData>(data, false);
}

inline objc::NSUInteger LengthOf(const Ref<NSData>& data) {
  return objc::Send<objc::NSUInteger>(data->Operator_Convert(), "length");
}

inline std::string BytesOf(const Ref<NSData>& data) {
  id d = data->Operator_Convert();
  auto n = objc::Send<objc::NSUInteger>(d, "length");
  auto p = objc::Send<const char*>(d, "bytes");
  return std::string(p, n);
}

// A dictionary of string keys and string values.
inline Ref<NSDictionary> Dictionary(const std::vector<std::pair<std::string, std::string>>& entries) {
  id d = objc::Send<id>(objc::Send<id>(NSClassFromString("NSMutableDictionary"), "alloc"), "init");
  for (const auto& [k, v] : entries) {
    CFString key(k), value(v);
    objc::Send(d, "setObject:forKey:", value.get(), key.get());
  }
  return New<NSDictionary>(d, true);
}

inline id ObjectFor(id dictionary, const std::string& key) {
  CFString k(key);
  return objc::Send<id>(dictionary, "objectForKey:", k.get());
}

// A folder of this test run (the test main gives each run a fresh data home).
inline std::filesystem::path TestFolder() {
  std::filesystem::path dir = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "locale";
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace locale_test
