// Painting: a graphics context over a QPainter, on a widget or an image.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Picture;
class QImage;
class QPainter;

struct Rect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};

class Graphics {
 public:
  // Paints with an active painter over an area of width x height points.
  Graphics(QPainter& painter, int64_t width, int64_t height);
  // Paints into an image (tests render this way); the image's size in
  // device-independent pixels is the area.
  explicit Graphics(QImage& image);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The innermost Graphics alive on the main thread (a Graphics is current
  // from its construction to its destruction, so a Paint handler's context
  // is current during Paint); nullptr when none is, or off the main thread.
  static Graphics* Current();

  uint32_t ForeColor() const;  // 0xRRGGBB
  void SetForeColor(uint32_t rgb);
  int64_t Width() const;
  int64_t Height() const;

  void FillRect(double left, double top, double width, double height);
  // Draws the source rectangle of the picture (in its points) into the
  // destination rectangle, scaled on each axis.
  void DrawPicture(const Picture& picture, double dl, double dt, double dw, double dh,
                   double sl, double st, double sw, double sh);
  // A picture that did not load draws nothing and logs once per run.
  void DrawPicture(const std::shared_ptr<Picture>& picture, double dl, double dt, double dw,
                   double dh, double sl, double st, double sw, double sh);

  QPainter& Painter() { return *painter_; }

 private:
  std::unique_ptr<QPainter> own_painter_;
  QPainter* painter_;
  int64_t width_;
  int64_t height_;
  uint32_t fore_color_ = 0x000000;
  bool current_ = false;  // on the main thread's stack of live contexts
};
