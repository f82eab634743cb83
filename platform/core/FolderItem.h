// Files and folders, as the framework's FolderItem, with UTF-8 text streams.
#pragma once

#include <memory>
#include <string>

class FolderItem {
 public:
  explicit FolderItem(std::string path);
  // How the text of the two-argument constructor names the item.
  static constexpr int PathKindNative = 3;  // a path of this system, as it is
  static constexpr int PathKindURL = 2;     // a local file: URL
  // A URL must be "file:" with no host (or "localhost") and an absolute,
  // NUL-free percent-decoded path; anything else, and an unknown kind, raises
  // UnsupportedFormatException (without repeating the text, which may hold a
  // password).
  FolderItem(const std::string& path, int kind);

  const std::string& NativePath() const { return path_; }
  std::string Name() const;
  std::shared_ptr<FolderItem> Child(const std::string& name) const;
  bool Exists() const;
  bool IsFolder() const;
  // Creates the folder and any missing parents with the given mode for the
  // new ones; raises IOException when it cannot.
  void CreateAsFolder(unsigned mode = 0700) const;

 private:
  std::string path_;
};

namespace SpecialFolder {
// The per-user Application Support folder (the XDG data home); nullptr when
// none can be determined.
std::shared_ptr<FolderItem> ApplicationSupport();
}  // namespace SpecialFolder

// Reads UTF-8 text; each byte that is not part of well-formed UTF-8 comes
// back as U+FFFD. Opening raises IOException when the file cannot be read
// and when it is no regular file (a link to one is followed); it never waits.
class TextInputStream {
 public:
  static std::unique_ptr<TextInputStream> Open(const FolderItem& item);
  ~TextInputStream();
  // The text up to the next line end (LF, CR or CRLF), without it; time and
  // memory grow with the line's length.
  std::string ReadLine();
  // The same for a line of at most `limit` bytes: a longer one raises
  // IOException, and no more than the limit and a line end are read for it.
  std::string ReadLine(size_t limit);
  std::string ReadAll();
  bool EndOfFile() const;

 private:
  explicit TextInputStream(int fd);
  bool Fill(size_t most);
  int fd_;
  std::string buffer_;
  size_t pos_ = 0;
  bool eof_ = false;
};

// Writes UTF-8 text to a temporary file beside the target; Close flushes it
// to disk and renames it over the target, so the old content survives any
// failure. A stream destroyed without Close leaves the target untouched.
// Every failure raises IOException.
class TextOutputStream {
 public:
  static std::unique_ptr<TextOutputStream> Create(const FolderItem& item, unsigned mode = 0600);
  ~TextOutputStream();
  void Write(const std::string& text);
  void Close();

 private:
  TextOutputStream(int fd, std::string temp_path, std::string target_path);
  int fd_;
  std::string temp_path_;
  std::string target_path_;
};
