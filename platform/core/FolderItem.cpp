#include "platform/core/FolderItem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/UTF8.h"

namespace {

constexpr size_t kReadChunk = 1 << 16;  // what one read asks for

// Takes the error number as an argument, so a caller can save errno before cleanup calls change
// it.
[[noreturn]] void RaiseIO(const std::string& what, const std::string& path, int err) {
  throw IOException(what + " \"" + path + "\": " + std::strerror(err));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the text is lowered, so the prefix must be given in lower case. ASCII letters alone are
// folded, whatever the locale.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The local path of a file: URL, or "" when the text is no such URL.
std::string PathOfFileURL(const std::string& url) {
  if (!StartsWithNoCase(url, "file:")) return "";
  std::string rest = url.substr(5);
  // The path ends where a query or fragment begins.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.compare(0, 2, "//") == 0) {
    size_t slash = rest.find('/', 2);
    std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    // Nine is the length of "localhost", so together with the prefix test this is a whole-word
    // comparison. Any other host is refused.
    if (!host.empty() && (host.size() != 9 || !StartsWithNoCase(host, "localhost"))) return "";
    rest = slash == std::string::npos ? "" : rest.substr(slash);
  }
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%') {
      // Both digits must be there: "%41" gives 4 * 16 + 1 = 65, an "A", while "%4" at the end or
      // "%zz" refuses the whole URL.
      int hi = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
      int lo = hi >= 0 ? HexDigit(rest[i + 2]) : -1;
      if (lo < 0) return "";
      path.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      path.push_back(rest[i]);
    }
  }
  // Tested after decoding, so that a NUL written as "%00" is caught too; it would cut the path
  // short in the C calls.
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return "";
  return path;
}

// The native path a text of the given kind names.
std::string PathOfKind(const std::string& path, int kind) {
  if (kind == FolderItem::PathKindNative) return path;
  if (kind != FolderItem::PathKindURL) throw UnsupportedFormatException("Unsupported path kind.");
  // A relative FolderItem named after the text would point into the
  // working folder.
  std::string native = PathOfFileURL(path);
  if (native.empty()) throw UnsupportedFormatException("The URL does not name a local file.");
  return native;
}

}  // namespace

// Trailing slashes are dropped, so "/a/b//" becomes "/a/b" and Name() finds "b". The root "/"
// keeps its only slash.
FolderItem::FolderItem(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

FolderItem::FolderItem(const std::string& path, int kind) : FolderItem(PathOfKind(path, kind)) {}

std::string FolderItem::Name() const {
  auto slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::shared_ptr<FolderItem> FolderItem::Child(const std::string& name) const {
  // Names that would lead out of this folder or back to itself answer nullptr, not an exception.
  // The child need not exist.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return nullptr;
  return std::make_shared<FolderItem>(path_ == "/" ? "/" + name : path_ + "/" + name);
}

bool FolderItem::Exists() const {
  struct stat st;
  // stat follows symbolic links, so a link whose target is gone does not exist here.
  return ::stat(path_.c_str(), &st) == 0;
}

bool FolderItem::IsFolder() const {
  struct stat st;
  return ::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FolderItem::CreateAsFolder(unsigned mode) const {
  // Walk down from the root, creating what is missing.
  for (size_t pos = 1;; ++pos) {
    // For "/a/b" the parts are "/a", then "/a/b". The search starts at 1 to skip the leading
    // slash, which would give an empty part.
    pos = path_.find('/', pos);
    std::string part = pos == std::string::npos ? path_ : path_.substr(0, pos);
    // Creating first and looking afterwards tolerates a folder that another process makes in
    // between.
    if (::mkdir(part.c_str(), mode) != 0) {
      int err = errno;
      struct stat st;
      if (err != EEXIST) RaiseIO("Cannot create folder", part, err);
      // Something of that name is accepted only when it is a folder or a link to one.
      if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) RaiseIO("Cannot create folder", part, ENOTDIR);
    }
    if (pos == std::string::npos) break;
  }
}

std::shared_ptr<FolderItem> SpecialFolder::ApplicationSupport() {
  QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (path.isEmpty()) return nullptr;
  return std::make_shared<FolderItem>(path.toStdString());
}

// ---- TextInputStream

std::unique_ptr<TextInputStream> TextInputStream::Open(const FolderItem& item) {
  const std::string& path = item.NativePath();
  // Only a regular file: opening a FIFO waits for a writer, a device may act
  // on open or never end. Examined first, then opened without blocking and
  // examined again, so that a FIFO put in its place meanwhile cannot hang.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) RaiseIO("Cannot open", path, errno);
  if (S_ISDIR(st.st_mode)) RaiseIO("Cannot read", path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw IOException("Cannot read \"" + path + "\": not a regular file");
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseIO("Cannot open", path, errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw IOException("Cannot read \"" + path + "\": not a regular file");
  }
  auto stream = std::unique_ptr<TextInputStream>(new TextInputStream(fd));
  // One allocation for a file read whole (a line without end), not a series;
  // the room of one more read lets the last one find the end in place.
  if (st.st_size > 0)
    stream->buffer_.reserve(std::min<size_t>(static_cast<size_t>(st.st_size) + kReadChunk, size_t{256} << 20));
  return stream;
}

TextInputStream::TextInputStream(int fd) : fd_(fd) {}
TextInputStream::~TextInputStream() { ::close(fd_); }

bool TextInputStream::Fill(size_t most) {
  if (eof_) return false;
  // What was handed out goes first, so the buffer holds only what is left.
  if (pos_ > 0 && pos_ * 2 >= buffer_.size()) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  size_t had = buffer_.size();
  buffer_.resize(had + most);
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data() + had, most);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      buffer_.resize(had);
      throw IOException(std::string("Cannot read file: ") + std::strerror(err));
    }
    buffer_.resize(had + static_cast<size_t>(n));
    if (n == 0) {
      eof_ = true;
      return false;
    }
    return true;
  }
}

namespace {

// The first CR or LF at or after `from`, or npos.
size_t FindLineEnd(const std::string& text, size_t from) {
  if (from >= text.size()) return std::string::npos;
  const char* start = text.data() + from;
  size_t length = text.size() - from;
  const void* lf = std::memchr(start, '\n', length);
  size_t until = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : length;
  // The search for CR stops at the LF already found. In "ab\r\ncd" the LF is at 3 and the CR at 2
  // wins; in "ab\ncd\r" the later CR is not looked at.
  const void* cr = std::memchr(start, '\r', until);
  if (cr) return from + static_cast<size_t>(static_cast<const char*>(cr) - start);
  return lf ? from + until : std::string::npos;
}

}  // namespace

std::string TextInputStream::ReadLine() { return ReadLine(std::string::npos); }

std::string TextInputStream::ReadLine(size_t limit) {
  // How much more this line may read: itself and a CRLF after it.
  auto room = [&] {
    size_t have = buffer_.size() - pos_;
    if (limit >= std::string::npos - 2) return kReadChunk;
    return std::min(kReadChunk, limit + 2 - have);
  };
  auto too_long = [&] { return IOException("Cannot read a line longer than " + std::to_string(limit) + " bytes."); };
  size_t scanned = 0;  // bytes after pos_ already known to hold no line end
  for (;;) {
    auto end = FindLineEnd(buffer_, pos_ + scanned);
    if (end != std::string::npos) {
      if (end - pos_ > limit) throw too_long();
      // A CR at the buffer's end may be the first half of CRLF.
      if (buffer_[end] == '\r' && end + 1 == buffer_.size()) {
        scanned = end - pos_;
        if (Fill(room())) continue;
        end = pos_ + scanned;  // Fill may have moved the text to the front
      }
      std::string line = DecodeUTF8Replacing(std::string_view(buffer_).substr(pos_, end - pos_));
      pos_ = end + 1;
      if (buffer_[end] == '\r' && pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
      return line;
    }
    scanned = buffer_.size() - pos_;
    if (scanned > limit) throw too_long();
    if (!Fill(room())) {
      std::string line = DecodeUTF8Replacing(std::string_view(buffer_).substr(pos_));
      pos_ = buffer_.size();
      return line;
    }
  }
}

std::string TextInputStream::ReadAll() {
  while (Fill(kReadChunk)) {
  }
  std::string rest = DecodeUTF8Replacing(std::string_view(buffer_).substr(pos_));
  pos_ = buffer_.size();
  return rest;
}

bool TextInputStream::EndOfFile() const { return eof_ && pos_ >= buffer_.size(); }

// ---- TextOutputStream

std::unique_ptr<TextOutputStream> TextOutputStream::Create(const FolderItem& item, unsigned mode) {
  // Being in the target's folder keeps both names on one file system, which rename needs.
  std::string temp = item.NativePath() + ".XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable, NUL-terminated array.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) RaiseIO("Cannot create", item.NativePath(), errno);
  ::fchmod(fd, mode);
  return std::unique_ptr<TextOutputStream>(new TextOutputStream(fd, name.data(), item.NativePath()));
}

TextOutputStream::TextOutputStream(int fd, std::string temp_path, std::string target_path)
    : fd_(fd), temp_path_(std::move(temp_path)), target_path_(std::move(target_path)) {}

TextOutputStream::~TextOutputStream() {
  // Still open means Close was not called, so the unfinished text is thrown away.
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_path_.c_str());
  }
}

void TextOutputStream::Write(const std::string& text) {
  if (fd_ < 0) throw IOException("Stream is closed");
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseIO("Cannot write", target_path_, errno);
    // A write may take only part: if 4 of 10 bytes went out, the next round offers the 6 from
    // offset 4.
    done += static_cast<size_t>(n);
  }
}

void TextOutputStream::Close() {
  if (fd_ < 0) return;
  // Marked closed before anything can fail, so neither a second Close nor the destructor closes
  // the descriptor again.
  int fd = std::exchange(fd_, -1);
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp_path_.c_str());
    RaiseIO("Cannot write", target_path_, err);
  }
  // The rename runs only if close succeeded. On failure the old target stays as it was and the
  // temporary file is removed.
  if (::close(fd) != 0 || ::rename(temp_path_.c_str(), target_path_.c_str()) != 0) {
    int err = errno;
    ::unlink(temp_path_.c_str());
    RaiseIO("Cannot write", target_path_, err);
  }
}
