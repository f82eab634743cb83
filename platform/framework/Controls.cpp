#include "platform/framework/Controls.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>
#include <map>

#include "platform/framework/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Window.h"

// ---- Control ----

Control::Control() = default;
// The widget goes with the control, so no Qt callback reaches a control
// that is gone.
Control::~Control() { delete widget_.data(); }

void Control::Build(Window& window, QWidget* parent, const ControlRecord& record) {
  window_ = &window;
  name_ = record.Name;
  record_ = record;
  // A negative index in the record does not wipe out one set earlier: with index_ at 2, a record's
  // -1 keeps 2, while a record's 5 replaces it.
  if (record.Index >= 0 || index_ < 0) index_ = record.Index;
  // Window, name and record are already set here, so CreateWidget and ApplyRecord can rely on
  // them.
  widget_ = CreateWidget(parent);
  if (!widget_) throw NilObjectException("Control " + name_ + ": no widget.");
  widget_->setObjectName(QString::fromStdString(name_));
  widget_->setGeometry(int(record.Left), int(record.Top), int(record.Width), int(record.Height));
  widget_->setFont(LayoutFont(record.FontName, record.FontSize, record.Bold));
  widget_->setEnabled(record.Enabled);
  // Only noted for now; ApplyVisibility combines it with the parent's state once the record is
  // applied.
  visible_ = record.Visible;
  ApplyRecord(record);
  ApplyVisibility();
}

void Control::RaiseOpen() {
  Event_Open();
  Open.Raise(*this);
}

// While there is no widget, the layout record's numbers answer.
int64_t Control::Left() const { return widget_ ? widget_->x() : record_.Left; }
int64_t Control::Top() const { return widget_ ? widget_->y() : record_.Top; }
int64_t Control::Width() const { return widget_ ? widget_->width() : record_.Width; }
int64_t Control::Height() const { return widget_ ? widget_->height() : record_.Height; }

// Controls lying on this one move with it and follow its size by their locks.
void Control::SetLeft(int64_t value) {
  if (!widget_) return;
  // Measured before the move, because Left() reads the widget. Moving from 20 to 50 gives 30, so a
  // child at 25 goes to 55, and its own SetLeft hands the same 30 to the controls lying on it.
  int64_t delta = value - Left();
  widget_->move(int(value), widget_->y());
  if (delta != 0 && window_)
    for (Control* c : window_->ChildControls(name_)) c->SetLeft(c->Left() + delta);
}
void Control::SetTop(int64_t value) {
  if (!widget_) return;
  int64_t delta = value - Top();
  widget_->move(widget_->x(), int(value));
  if (delta != 0 && window_)
    for (Control* c : window_->ChildControls(name_)) c->SetTop(c->Top() + delta);
}
void Control::SetWidth(int64_t value) {
  if (!widget_) return;
  // Also taken before the widget changes: going from 200 to 260 passes 60 as the change in width
  // and 0 for the height.
  int64_t delta = value - Width();
  widget_->resize(int(value), widget_->height());
  if (delta != 0 && window_) window_->LayoutChildren(name_, delta, 0);
}
void Control::SetHeight(int64_t value) {
  if (!widget_) return;
  int64_t delta = value - Height();
  widget_->resize(widget_->width(), int(value));
  if (delta != 0 && window_) window_->LayoutChildren(name_, 0, delta);
}

// This is the control's own setting, so it can be true while a hidden parent or another page keeps
// the control off the screen.
bool Control::Visible() const { return visible_; }
void Control::SetVisible(bool value) {
  visible_ = value;
  ApplyVisibility();
}

// A control shows when it and every control it lies on are visible.
void Control::ApplyVisibility() {
  // Works from the top down: the control's own setting is narrowed by its parent's state, applied,
  // and then each child works out its own. A parent name the window cannot find leaves the own
  // setting to decide.
  if (!widget_) return;
  bool shown = visible_;
  if (window_ && !record_.Parent.empty())
    if (Control* p = window_->FindControl(record_.Parent)) {
      // isHidden reflects the parent's own show or hide setting. isVisible would also be false
      // while the window itself is not yet shown, and the children would be hidden for good.
      shown = shown && p->NativeWidget() && !p->NativeWidget()->isHidden();
      // Pages count from 1 in the record but from 0 in Value: a control with Page 2 shows while
      // Value is 1. With Page 0 or less it shows on every page.
      if (auto* panel = dynamic_cast<PagePanel*>(p); panel && record_.Page > 0)
        shown = shown && panel->Value() == record_.Page - 1;
    }
  // Must come before the loop, since the children read this widget's hidden state.
  widget_->setVisible(shown);
  if (window_)
    for (Control* c : window_->ChildControls(name_)) c->ApplyVisibility();
}

void Control::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

// Qt also answers false while a widget above this one is disabled, whatever was set here.
bool Control::Enabled() const { return widget_ ? widget_->isEnabled() : record_.Enabled; }
void Control::SetEnabled(bool value) {
  if (widget_) widget_->setEnabled(value);
}

void Control::AddMenuHandler(const std::string& item_name, std::function<bool()> handler) {
  menu_handlers_[item_name].push_back(std::move(handler));
}

bool Control::HasMenuHandler(const std::string& item_name) const {
  auto it = menu_handlers_.find(item_name);
  return it != menu_handlers_.end() && !it->second.empty();
}

// Handlers run in the order they were added, and the first to return true ends the search. False
// lets the caller offer the item elsewhere.
bool Control::HandleMenuItem(const std::string& item_name) {
  auto it = menu_handlers_.find(item_name);
  if (it == menu_handlers_.end()) return false;
  // A copy, because a handler that adds another for the same item would change the vector being
  // walked.
  auto handlers = it->second;
  for (auto& h : handlers)
    if (h()) return true;
  return false;
}

// Only schedules a repaint; Qt merges several calls into one paint event.
void Control::Invalidate() {
  if (widget_) widget_->update();
}

// ---- PushButton ----

QWidget* PushButton::CreateWidget(QWidget* parent) {
  auto* button = new QPushButton(parent);
  // Otherwise Qt would let a button in a dialog take the Enter key merely by having the focus;
  // only SetDefault decides that here.
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] { Dispatch([this] { Push(); }); });
  return button;
}

void PushButton::ApplyRecord(const ControlRecord& record) {
  SetCaption(record.Caption);
  SetDefault(record.Default);
  // QPushButton has no cancel role, so the flag lives in the control.
  cancel_ = record.Cancel;
}

std::string PushButton::Caption() const {
  return static_cast<QPushButton*>(NativeWidget())->text().toStdString();
}
void PushButton::SetCaption(const std::string& caption) {
  static_cast<QPushButton*>(NativeWidget())->setText(QString::fromStdString(caption));
}
bool PushButton::Default() const { return static_cast<QPushButton*>(NativeWidget())->isDefault(); }
void PushButton::SetDefault(bool value) { static_cast<QPushButton*>(NativeWidget())->setDefault(value); }
void PushButton::SetCancel(bool value) { cancel_ = value; }
// Clicks arrive here too, so pressing the button and calling Push from code raise the same Action.
void PushButton::Push() { Action.Raise(*this); }

// ---- Label ----

namespace {

// Offers each left press to the label's MouseDown and raises MouseUp only for a press that was
// taken. Presses not taken keep QLabel's own behaviour, such as selecting text.
class LabelWidget : public QLabel {
 public:
  LabelWidget(QWidget* parent, Label* owner) : QLabel(parent), owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Any new press ends the tracking: a right press during a taken left press means that no
    // MouseUp follows.
    tracking_ = false;
    if (e->button() != Qt::LeftButton) return QLabel::mousePressEvent(e);
    int64_t x = int64_t(e->position().x()), y = int64_t(e->position().y());
    Label* owner = owner_;
    bool take = false;
    Dispatch([&] { take = owner->MouseDown.Raise(*owner, x, y); });
    tracking_ = take;
    if (!take) QLabel::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!tracking_ || e->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(e);
    // Cleared before the event is raised, so nothing of the widget is used once the handlers have
    // run.
    tracking_ = false;
    int64_t x = int64_t(e->position().x()), y = int64_t(e->position().y());
    Label* owner = owner_;
    Dispatch([&] { owner->MouseUp.Raise(*owner, x, y); });
  }

 private:
  Label* owner_;
  bool tracking_ = false;
};

}  // namespace

QWidget* Label::CreateWidget(QWidget* parent) {
  auto* label = new LabelWidget(parent, this);
  label->setTextFormat(Qt::PlainText);  // text is shown as given, never as markup
  return label;
}

void Label::ApplyRecord(const ControlRecord& record) {
  auto* label = static_cast<QLabel*>(NativeWidget());
  label->setWordWrap(record.Multiline);
  // Any number other than 1 and 2 means left.
  Qt::Alignment h = record.Alignment == 1 ? Qt::AlignHCenter : record.Alignment == 2 ? Qt::AlignRight : Qt::AlignLeft;
  label->setAlignment(h | (record.Multiline ? Qt::AlignTop : Qt::AlignVCenter));
  QPalette pal = label->palette();
  // QColor made from a QRgb ignores the alpha byte, so 0x00FF0000 is opaque red.
  pal.setColor(QPalette::WindowText, QColor(QRgb(record.TextColor)));
  label->setPalette(pal);
  SetSelectable(record.Selectable);
  SetText(record.Text);
}

bool Label::Selectable() const {
  return static_cast<QLabel*>(NativeWidget())->textInteractionFlags() & Qt::TextSelectableByMouse;
}
void Label::SetSelectable(bool value) {
  static_cast<QLabel*>(NativeWidget())->setTextInteractionFlags(
      value ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::NoTextInteraction);
}

std::string Label::Text() const { return static_cast<QLabel*>(NativeWidget())->text().toStdString(); }
void Label::SetText(const std::string& text) {
  static_cast<QLabel*>(NativeWidget())->setText(QString::fromStdString(text));
}

// ---- ProgressBar ----

namespace {

class ProgressWidget : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;
  int64_t value = 0;
  int64_t maximum = 100;
  void Show() {
    // The widget shows the value within its range; the control keeps it as set.
    int max = int(std::clamp<int64_t>(maximum, 0, INT32_MAX));
    // The range goes first, because QProgressBar ignores a value outside its current range. A
    // maximum of 0 or less gives the range 0 to 0, which Qt draws as a busy indicator.
    setRange(0, max);
    setValue(int(std::clamp<int64_t>(value, 0, max)));
  }

 protected:
  // Flat and opaque, as the layouts have it (not transparent). The style's
  // bar, with its gradients and half-transparent rounded corners, took over
  // a millisecond a paint over the web view it lies on during the first load.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Mid));
    QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, colours.color(QPalette::Base));
    int64_t range = int64_t(QProgressBar::maximum()) - QProgressBar::minimum();
    if (range <= 0 || inside.width() <= 0) return;
    int filled = int(int64_t(inside.width()) * (QProgressBar::value() - QProgressBar::minimum()) / range);
    painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), colours.color(QPalette::Highlight));
  }
};

}  // namespace

QWidget* ProgressBar::CreateWidget(QWidget* parent) {
  auto* bar = new ProgressWidget(parent);
  bar->setTextVisible(false);
  bar->setAttribute(Qt::WA_OpaquePaintEvent);
  return bar;
}

void ProgressBar::ApplyRecord(const ControlRecord& record) {
  auto* bar = static_cast<ProgressWidget*>(NativeWidget());
  // Both fields are set before the single Show, so the value is clamped to the new maximum and not
  // the old one.
  bar->maximum = record.Maximum;
  bar->value = record.Value;
  bar->Show();
}

int64_t ProgressBar::Value() const { return static_cast<ProgressWidget*>(NativeWidget())->value; }
void ProgressBar::SetValue(int64_t value) {
  auto* bar = static_cast<ProgressWidget*>(NativeWidget());
  bar->value = value;
  bar->Show();
}
int64_t ProgressBar::Maximum() const { return static_cast<ProgressWidget*>(NativeWidget())->maximum; }
void ProgressBar::SetMaximum(int64_t value) {
  auto* bar = static_cast<ProgressWidget*>(NativeWidget());
  bar->maximum = value;
  bar->Show();
}

// ---- Canvas ----

namespace {

class CanvasWidget : public QWidget {
 public:
  CanvasWidget(QWidget* parent, Canvas* owner) : QWidget(parent), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    // The painter and g last only for this paint event, so a handler must not keep g.
    Graphics g(p, width(), height());
    std::vector<Rect> areas;
    // The region comes apart into its rectangles, so two distant dirty corners give two small
    // areas and not one large box.
    for (const QRect& r : e->region()) areas.push_back({double(r.x()), double(r.y()), double(r.width()), double(r.height())});
    Canvas* owner = owner_;
    Dispatch([&] { owner->PaintInto(g, areas); });
  }

 private:
  Canvas* owner_;
};

}  // namespace

QWidget* Canvas::CreateWidget(QWidget* parent) { return new CanvasWidget(parent, this); }

// A null picture removes the backdrop; the change appears with the next paint.
void Canvas::SetBackdrop(std::shared_ptr<Picture> picture) {
  backdrop_ = std::move(picture);
  Invalidate();
}

void Canvas::PaintInto(Graphics& g, const std::vector<Rect>& areas) {
  // The backdrop fills the canvas, as a canvas's own drawing of its picture
  // does, so the two never show side by side at different sizes.
  if (backdrop_) {
    // The whole picture is stretched without keeping its proportions: 100 by 50 on a 200 by 200
    // canvas grows twofold across and fourfold down.
    g.DrawPicture(*backdrop_, 0, 0, double(g.Width()), double(g.Height()), 0, 0, double(backdrop_->Width()),
                  double(backdrop_->Height()));
  }
  // Later drawing covers earlier: the backdrop lies lowest, then Event_Paint, then the Paint
  // handlers. Only Event_Paint learns the dirty areas.
  Event_Paint(g, areas);
  Paint.Raise(*this, g);
}

// ---- fonts ----

QFont LayoutFont(const std::string& name, double size, bool bold) {
  // Looked up once, at the first call, which needs the Qt application to exist already.
  static const bool has_liberation = QFontDatabase::families().contains(QStringLiteral("Liberation Sans"));
  // Starting from the application's font means the standard names keep its family when Liberation
  // Sans is not installed.
  QFont font = QApplication::font();
  if (name.empty() || name == "System" || name == "Arial") {
    if (has_liberation) font.setFamily(QStringLiteral("Liberation Sans"));
  } else {
    font.setFamily(QString::fromStdString(name));
  }
  // The size is in pixels, not points, and is rounded: 12.5 becomes 13. Zero or a negative size
  // takes the standard one.
  font.setPixelSize(int(std::lround(size > 0 ? size : kStandardTextSize)));
  font.setBold(bold);
  return font;
}

// ---- kinds ----

namespace {

// A static inside the function is built at first use, so kinds can be registered even during
// static initialisation elsewhere.
std::map<std::string, std::function<std::unique_ptr<Control>()>>& Kinds() {
  static std::map<std::string, std::function<std::unique_ptr<Control>()>> kinds = {
      {"PushButton", [] { return std::unique_ptr<Control>(new PushButton); }},
      {"Label", [] { return std::unique_ptr<Control>(new Label); }},
      {"ProgressBar", [] { return std::unique_ptr<Control>(new ProgressBar); }},
      {"Canvas", [] { return std::unique_ptr<Control>(new Canvas); }},
      {"HTMLViewer", [] { return std::unique_ptr<Control>(new HTMLViewer); }},
      {"TextField", [] { return std::unique_ptr<Control>(new TextField); }},
      {"RadioButton", [] { return std::unique_ptr<Control>(new RadioButton); }},
      {"PagePanel", [] { return std::unique_ptr<Control>(new PagePanel); }},
      {"PopupMenu", [] { return std::unique_ptr<Control>(new PopupMenu); }},
      {"ProgressWheel", [] { return std::unique_ptr<Control>(new ProgressWheel); }},
  };
  return kinds;
}

}  // namespace

void RegisterControlKind(const std::string& kind, std::function<std::unique_ptr<Control>()> factory) {
  // Registering a name again replaces its factory, and that holds for the built-in kinds too.
  Kinds()[kind] = std::move(factory);
}

std::unique_ptr<Control> MakeControl(const std::string& kind) {
  // Names must match exactly, upper and lower case included.
  auto it = Kinds().find(kind);
  if (it == Kinds().end()) throw UnsupportedFormatException("Unknown control kind " + kind);
  auto control = it->second();
  // A registered factory may answer null; raising here means callers never receive an empty
  // pointer.
  if (!control) throw NilObjectException("The factory of " + kind + " made no control.");
  return control;
}
