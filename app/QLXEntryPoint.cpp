#include "app/QLXEntryPoint.h"

#include "platform/core/DebugLog.h"
#include "platform/core/Exceptions.h"

namespace {
// The longest URL the web view loads; a longer first line is no entry point,
// and nothing past it (and its line end) is read.
constexpr size_t kMaxEntryPointLength = 2 * 1024 * 1024;
}  // namespace

std::shared_ptr<FolderItem> QLXEntryPoint::Directory() {
  auto support = SpecialFolder::ApplicationSupport();
  if (!support) return nullptr;
  auto folder = support->Child("com.quorv.lumetra");
  if (!folder) return nullptr;
  if (!folder->Exists()) folder->CreateAsFolder(0700);
  return folder;
}

std::string QLXEntryPoint::Value() {
  auto folder = Directory();
  if (!folder || !folder->Exists()) return "";
  auto file = folder->Child("data");
  try {
    auto stream = TextInputStream::Open(*file);
    return stream->ReadLine(kMaxEntryPointLength);
  } catch (IOException& e) {
    // A missing file is the first start; anything else there is worth a line.
    if (file->Exists()) DebugLog("The entry point cannot be read: " + e.Message());
    return "";
  }
}

void QLXEntryPoint::SetValue(const std::string& value) {
  auto folder = Directory();
  // Losing a registration silently would report success for nothing stored.
  if (!folder) throw IOException("No Application Support folder to store the entry point in.");
  auto stream = TextOutputStream::Create(*folder->Child("data"), 0600);
  stream->Write(value);
  stream->Close();
}
