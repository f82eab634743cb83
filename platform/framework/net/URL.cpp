#include "platform/framework/net/URL.h"

#include <QString>
#include <QUrl>

bool IsAbsoluteWebURL(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F) return false;
    // C1 controls (U+0085 next-line among them) and the Unicode line and
    // paragraph separators U+2028 and U+2029 break lines too.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return false;
    if (c == 0xE2 && text.substr(i + 1, 2) == "\x80\xA8") return false;
    if (c == 0xE2 && text.substr(i + 1, 2) == "\x80\xA9") return false;
  }
  QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) return false;
  QString scheme = url.scheme().toLower();
  return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}
