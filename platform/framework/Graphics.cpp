/*
 * Draws through a QPainter and tracks which context is current on the main thread. A context
 * borrows the caller's painter or owns one opened on an image. Either way it registers itself when
 * made on the main thread, and its destructor removes it, so Current answers the latest one still
 * alive.
 */
#include "platform/framework/Graphics.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/framework/Picture.h"

namespace {

bool OnMainThread() {
  // Before the application object exists no thread counts as the main one, so a context made then
  // is not registered.
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The live contexts of the main thread, innermost last. Only the main thread
// touches it.
std::vector<Graphics*>& LiveContexts() {
  static std::vector<Graphics*> contexts;
  return contexts;
}

}  // namespace

Graphics::Graphics(QPainter& painter, int64_t width, int64_t height)
    : painter_(&painter), width_(width), height_(height) {
  if ((current_ = OnMainThread())) LiveContexts().push_back(this);
}

Graphics::Graphics(QImage& image)
    : own_painter_(std::make_unique<QPainter>(&image)),
      painter_(own_painter_.get()),
      width_(static_cast<int64_t>(image.width() / image.devicePixelRatio())),
      height_(static_cast<int64_t>(image.height() / image.devicePixelRatio())) {
  if ((current_ = OnMainThread())) LiveContexts().push_back(this);
}

Graphics::~Graphics() {
  if (!current_) return;
  auto& contexts = LiveContexts();
  // Usually the innermost; contexts need not end in order.
  auto it = std::find(contexts.rbegin(), contexts.rend(), this);
  // base() of a reverse iterator points one element further on, so stepping once first makes it
  // land on the element that was found.
  if (it != contexts.rend()) contexts.erase(std::next(it).base());
}

Graphics* Graphics::Current() {
  if (!OnMainThread()) return nullptr;
  auto& contexts = LiveContexts();
  return contexts.empty() ? nullptr : contexts.back();
}

uint32_t Graphics::ForeColor() const { return fore_color_; }
void Graphics::SetForeColor(uint32_t rgb) { fore_color_ = rgb & 0xFFFFFF; }
int64_t Graphics::Width() const { return width_; }
int64_t Graphics::Height() const { return height_; }

void Graphics::FillRect(double left, double top, double width, double height) {
  painter_->fillRect(QRectF(left, top, width, height), QColor(QRgb(fore_color_)));
}

void Graphics::DrawPicture(const Picture& picture, double dl, double dt, double dw, double dh,
                           double sl, double st, double sw, double sh) {
  if (picture.Width() <= 0 || picture.Height() <= 0 || sw <= 0 || sh <= 0) return;
  // How many device pixels one source point covers: above 1 the @2x image
  // gives the sharper result.
  double device = painter_->device() ? painter_->device()->devicePixelRatioF() : 1.0;
  // The larger of the two stretches decides: 100 points drawn 100 wide at device ratio 2 give a
  // scale of 2.
  double scale = device * std::max(dw / sw, dh / sh);
  const QImage& image = picture.ImageForScale(scale);
  // Source coordinates are in points, the image in pixels. For a 100-point picture with a
  // 200-pixel image fx is 2, so sl 10 becomes pixel 20.
  double fx = double(image.width()) / double(picture.Width());
  double fy = double(image.height()) / double(picture.Height());
  painter_->save();
  painter_->setRenderHint(QPainter::SmoothPixmapTransform);
  painter_->drawImage(QRectF(dl, dt, dw, dh), image, QRectF(sl * fx, st * fy, sw * fx, sh * fy));
  painter_->restore();
}

void Graphics::DrawPicture(const std::shared_ptr<Picture>& picture, double dl, double dt, double dw,
                           double dh, double sl, double st, double sw, double sh) {
  if (!picture) {
    // One flag serves all contexts, so a missing picture drawn at every repaint is logged once per
    // run.
    static bool logged = false;
    if (!logged) {
      logged = true;
      DebugLog("DrawPicture: the picture did not load; nothing is drawn.");
    }
    return;
  }
  DrawPicture(*picture, dl, dt, dw, dh, sl, st, sw, sh);
}
