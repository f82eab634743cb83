// The stored entry point: the one state that outlives a run. Shared members
// only; every read and write goes to the file.
#pragma once

#include <memory>
#include <string>

#include "platform/core/FolderItem.h"

class QLXEntryPoint {
 public:
  QLXEntryPoint() = delete;

  // The folder "com.quorv.lumetra" in Application Support, created when
  // missing (also on a read); nullptr when there is no such folder to have.
  static std::shared_ptr<FolderItem> Directory();

  // The stored entry point, or "" (not registered). A "data" that is no
  // regular file, or whose first line is longer than a URL the web view
  // loads (2 MiB), reads as "" too, with one log line, and is read no further.
  static std::string Value();
  // Stores the text as the whole file, atomically; raises IOException when
  // it cannot be stored.
  static void SetValue(const std::string& value);
};
