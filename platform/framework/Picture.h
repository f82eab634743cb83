// Pictures loaded by name from the application bundle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

class Picture {  // held as shared_ptr<Picture>; nullptr is Nil
 public:
  // "<bundle>/Resources/<name>.png", with "<name>@2x.png" beside it used for
  // high-resolution drawing when present; nullptr when the picture is missing
  // or cannot be read.
  static std::shared_ptr<Picture> FromBundle(const std::string& name);
  // A picture from files anywhere (the bundle loader's worker; tests).
  static std::shared_ptr<Picture> FromFile(const std::string& path);

  Picture(QImage normal, QImage double_size);
  int64_t Width() const;   // in points
  int64_t Height() const;

  // The image to draw for a given scale (device pixels per point).
  const QImage& ImageForScale(double scale) const;
  const QImage& Normal() const { return normal_; }

 private:
  QImage normal_;
  QImage double_;  // null when there is no @2x file
};
