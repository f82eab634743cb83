/*
 * Keeps the entry point in a file named "data", going to the disk for each read and write. A read
 * turns a missing folder or an IOException into "", which sends start-up to the registration
 * wizard, while a write lets the exception through.
 */
#include "app/QLXEntryPoint.h"

#include "platform/core/Exceptions.h"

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
    // Only the first line comes back, so a stored value must not contain a line break.
    return stream->ReadLine();
  } catch (IOException&) {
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
