// Helpers of the URL, bundle and error tests over the real GNUstep runtime.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/NSString.h"
#include "foundation/core/NSObject.h"
#include "platform/objc/Messaging.h"

namespace services_test {

using namespace Foundation;
namespace fs = std::filesystem;

inline Ref<NSString> Str(const char* text) { return Convert<NSString>(String(text)); }
inline std::string Text(const Ref<NSString>& s) { return String(*s).ToUTF8(); }
inline std::string Text(const String& s) { return s.ToUTF8(); }
inline std::string TextOfObject(id string) { return String::FromCFString(string).ToUTF8(); }

inline objc::NSUInteger RetainCount(id object) { return objc::Send<objc::NSUInteger>(object, "retainCount"); }

// A folder of this test run (the test main gives each run a fresh data home).
inline fs::path TestFolder() {
  fs::path dir = fs::path(std::getenv("XDG_DATA_HOME")) / "services";
  fs::create_directories(dir);
  return dir;
}

inline void WriteFile(const fs::path& path, const std::string& content, unsigned mode = 0644) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  ::chmod(path.c_str(), mode);
}

}  // namespace services_test
