#include "platform/framework/net/URL.h"

#include <QString>
#include <QUrl>

bool IsAbsoluteWebURL(std::string_view text) {
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7F) return false;
  QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) return false;
  QString scheme = url.scheme().toLower();
  return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}
