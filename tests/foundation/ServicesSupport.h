// Helpers of the URL, bundle and error tests over the real GNUstep runtime.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The file fixtures: a 5-byte file and a hard link to it, a folder and a
// symbolic link to it, a FIFO.
struct Files {
  fs::path dir, file, hardLink, folder, folderLink, fifo, missing;
};

inline const Files& MakeFiles() {
  static Files f = [] {
    Files f;
    f.dir = TestFolder() / "files";
    f.file = f.dir / "five.txt";
    f.hardLink = f.dir / "hard.txt";
    f.folder = f.dir / "folder";
    f.folderLink = f.dir / "folder-link";
    f.fifo = f.dir / "pipe";
    f.missing = f.dir / "missing.txt";
    fs::create_directories(f.folder);
    WriteFile(f.file, "12345");
    fs::create_hard_link(f.file, f.hardLink);
    fs::create_directory_symlink(f.folder, f.folderLink);
    ::mkfifo(f.fifo.c_str(), 0600);
    return f;
  }();
  return f;
}

// A raw Cocoa object of a class, for arguments the wrappers take as objects.
inline id ClassNamed(const char* name) { return reinterpret_cast<id>(NSClassFromString(name)); }
inline id DateAt(double secondsSince1970) {
  return objc::Send<id>(ClassNamed("NSDate"), "dateWithTimeIntervalSince1970:", secondsSince1970);
}
inline double SecondsOf(id date) { return objc::Send<double>(date, "timeIntervalSince1970"); }
inline bool BoolOf(id number) { return objc::Send<objc::BOOL>(number, "boolValue") != objc::NO; }
inline long long LongOf(id number) { return objc::Send<long long>(number, "longLongValue"); }
inline objc::NSUInteger LengthOf(id data) { return objc::Send<objc::NSUInteger>(data, "length"); }
inline id ObjectFor(id dictionary, const char* key) {
  return objc::Send<id>(dictionary, "objectForKey:", CFString(String(key)).get());
}
inline objc::NSUInteger CountOf(id collection) { return objc::Send<objc::NSUInteger>(collection, "count"); }
inline id ElementAt(id array, objc::NSUInteger i) { return objc::Send<id>(array, "objectAtIndex:", i); }
inline bool IsKindOf(id object, const char* cls) {
  return objc::Send<objc::BOOL>(object, "isKindOfClass:", NSClassFromString(cls)) != objc::NO;
}

}  // namespace services_test
