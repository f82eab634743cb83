/*
 * Loads a required image and an optional double-size twin; reported sizes come from the normal one
 * alone.
 */
#include "platform/framework/Picture.h"

#include <QFileInfo>

#include "platform/framework/Application.h"

std::shared_ptr<Picture> Picture::FromFile(const std::string& path) {
  QString file = QString::fromStdString(path);
  QImage normal(file);
  if (normal.isNull()) return nullptr;
  QImage double_size;
  if (file.endsWith(".png", Qt::CaseInsensitive)) {
    QString hi = file.left(file.size() - 4) + "@2x.png";
    // An unreadable twin stays null, so the normal image serves every scale.
    if (QFileInfo::exists(hi)) double_size = QImage(hi);
  }
  return std::make_shared<Picture>(std::move(normal), std::move(double_size));
}

std::shared_ptr<Picture> Picture::FromBundle(const std::string& name) {
  return FromFile(Framework::BundleFolder() + "/Resources/" + name + ".png");
}

Picture::Picture(QImage normal, QImage double_size)
    : normal_(std::move(normal)), double_(std::move(double_size)) {}

int64_t Picture::Width() const { return normal_.width(); }
int64_t Picture::Height() const { return normal_.height(); }

// Scale 1.25 already picks the double-size image; the reference is valid only while this Picture
// lives.
const QImage& Picture::ImageForScale(double scale) const {
  return (scale > 1.0 && !double_.isNull()) ? double_ : normal_;
}
