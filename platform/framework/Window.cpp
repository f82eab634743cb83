#include "platform/framework/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/framework/Application.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/Menu.h"
#include "platform/framework/NativeMenu.h"

namespace {

uint64_t g_stamp = 0;

// Brings a top-level to the front where the platform can (the offscreen
// platform only complains).
void Raise(QWidget* top) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
  top->activateWindow();
}

// The content area: back colour, then the window's Paint.
class ContentArea : public QWidget {
 public:
  ContentArea(QWidget* parent, Window* owner) : QWidget(parent), owner_(owner) {}
  Window* owner_;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!owner_) return;
    QPainter p(this);
    if (owner_->HasBackColor()) p.fillRect(rect(), QColor(QRgb(owner_->BackColor())));
    Graphics g(p, width(), height());
    std::vector<Rect> areas;
    for (const QRect& r : e->region()) areas.push_back({double(r.x()), double(r.y()), double(r.width()), double(r.height())});
    Window* owner = owner_;
    Dispatch([&] { owner->PaintContent(g, areas); });
  }
};

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Before a shortcut is looked up, the window brings its menu items' enabled
// state up to date, as it does before a menu opens. A window under an open
// sheet takes no input but its application menu (where Quit lives), and the
// Quit shortcut works from a sheet as from its parent.
class InputGuard : public QObject {
 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  static MenuItem* QuitItemFor(Window* window, QKeyEvent* key);
  // Takes a Quit key press (and the shortcut test before it) for the window;
  // false for any other event.
  static bool TakeQuitKey(Window* window, QEvent* e);
};

// The top-level widget of a window: its own menu bar (document windows) on
// top of the content area.
class WindowWidget : public QWidget {
 public:
  explicit WindowWidget(Window* owner) : owner_(owner) {
    content_ = new ContentArea(this, owner);
  }
  ~WindowWidget() override {
    if (owner_) {
      owner_->top_ = nullptr;
      owner_->content_ = nullptr;
    }
    static_cast<ContentArea*>(content_)->owner_ = nullptr;
  }

  void SetMenuBarWidget(QMenuBar* bar) {
    if (bar_) {
      bar_->hide();
      bar_->deleteLater();
    }
    bar_ = bar;
    if (bar_) {
      bar_->setParent(this);
      bar_->setVisible(bar_visible_);
    }
    Relayout();
  }
  void SetBarVisible(bool visible) {
    int before = BarHeight();
    bar_visible_ = visible;
    if (bar_) bar_->setVisible(visible);
    // The content area keeps its size; the window grows or shrinks by the bar.
    int after = BarHeight();
    if (before != after && !isFullScreen()) resize(width(), height() - before + after);
    Relayout();
  }
  int BarHeight() const { return (bar_ && bar_visible_) ? bar_->sizeHint().height() : 0; }
  void Relayout() {
    int bh = BarHeight();
    if (bar_) bar_->setGeometry(0, 0, width(), bh);
    content_->setGeometry(0, bh, width(), std::max(0, height() - bh));
  }

  Window* owner_;
  QWidget* content_;
  QMenuBar* bar_ = nullptr;
  bool bar_visible_ = true;

 protected:
  void resizeEvent(QResizeEvent*) override {
    Relayout();
    if (owner_ && owner_->IsOpen()) {
      Window* owner = owner_;
      Dispatch([&] { owner->NativeResized(); });
    }
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (owner_) {
      Window* owner = owner_;
      Dispatch([&] { owner->NativeCloseRequested(); });
    }
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange && owner_) {
      // Not every window manager leaves out the buttons the hints leave out
      // (openbox draws minimise on any dialog, and minimising a sheet takes
      // its parent along): what the layout does not allow is undone.
      Qt::WindowStates refused;
      if (!owner_->AllowsMinimize()) refused |= Qt::WindowMinimized;
      if (!owner_->AllowsMaximize()) refused |= Qt::WindowMaximized;
      if (windowState() & refused) {
        QPointer<QWidget> self(this);
        QTimer::singleShot(0, this, [self, refused] {
          if (!self || !(self->windowState() & refused)) return;
          self->setWindowState(self->windowState() & ~refused);
          self->show();
        });
      }
    }
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && owner_) {
      // A window under a sheet hands the activation on to the sheet.
      if (Window* sheet = owner_->TopSheet()) {
        QPointer<QWidget> target = sheet->NativeWidget();
        QTimer::singleShot(0, this, [target] {
          if (target && target->isVisible()) Raise(target);
        });
      } else {
        owner_->Stamp();
      }
    }
    QWidget::changeEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Return pushes the default button, Escape the cancel button.
    bool is_return = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    bool is_escape = e->key() == Qt::Key_Escape;
    if (owner_ && (is_return || is_escape) && e->modifiers() == Qt::NoModifier) {
      for (auto& c : owner_->Controls()) {
        auto* b = dynamic_cast<PushButton*>(c.get());
        if (!b || !b->NativeWidget() || !b->NativeWidget()->isVisible() || !b->NativeWidget()->isEnabled()) continue;
        if ((is_return && b->Default()) || (is_escape && b->Cancel())) {
          Dispatch([&] { b->Push(); });
          return;
        }
      }
    }
    QWidget::keyPressEvent(e);
  }
};

namespace {

// Marks a top-level widget that is no framework window but quits on the
// Quit shortcut all the same.
constexpr char kTakesQuitShortcut[] = "lumetraTakesQuitShortcut";

void InstallInputGuard() {
  static bool installed = false;
  if (!installed && qApp) {
    qApp->installEventFilter(new InputGuard);
    installed = true;
  }
}

}  // namespace

void TakeQuitShortcut(QWidget* window) {
  if (!window) return;
  window->setProperty(kTakesQuitShortcut, true);
  InstallInputGuard();
}

// The quit item whose shortcut the key is, in the bar that serves the window
// (a sheet is served by its parent's bar, else the application's; no window:
// the application's).
MenuItem* InputGuard::QuitItemFor(Window* window, QKeyEvent* key) {
  MenuBar* bar = window ? window->ShownMenuBar() : nullptr;
  if (!bar && window)
    if (Window* parent = window->SheetParentWindow()) bar = parent->ShownMenuBar();
  if (!bar)
    if (Application* app = Application::Instance()) bar = app->GetMenuBar();
  if (!bar) return nullptr;
  QKeySequence pressed(key->keyCombination());
  for (MenuItem* item : bar->AllItems())
    if (item->IsQuitMenuItem() && item->Enabled() && !item->KeyboardShortcut().empty() &&
        ShortcutFor(item->KeyboardShortcut()) == pressed)
      return item;
  return nullptr;
}

bool InputGuard::TakeQuitKey(Window* window, QEvent* e) {
  if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
  MenuItem* quit = QuitItemFor(window, static_cast<QKeyEvent*>(e));
  if (!quit) return false;
  if (e->type() == QEvent::ShortcutOverride)
    e->accept();  // a key press for us, not a shortcut of the window under it
  else
    Dispatch([&] { RunChosenMenuItem(*quit, window); });
  return true;
}

bool InputGuard::eventFilter(QObject* obj, QEvent* e) {
  if (!obj->isWidgetType() || !IsUserInput(e->type())) return false;
  auto* widget = static_cast<QWidget*>(obj);
  auto* top = dynamic_cast<WindowWidget*>(widget->window());
  if (!top) {
    // A window of the platform's own (About panel, alert) quits as the
    // frontmost window would.
    return widget->window()->property(kTakesQuitShortcut).toBool() && TakeQuitKey(Window::Frontmost(), e);
  }
  if (!top->owner_ || !top->owner_->IsOpen()) return false;
  Window* owner = top->owner_;
  bool blocked = owner->TopSheet() != nullptr;
  if ((blocked || owner->IsSheet()) && TakeQuitKey(owner, e)) return true;
  if (blocked) {
    // Its menu bar stays reachable: there only the application menu is
    // enabled while the sheet is open.
    if (top->bar_ && (widget == top->bar_ || top->bar_->isAncestorOf(widget))) {
      if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease && e->type() != QEvent::ShortcutOverride)
        return false;
    }
    if (e->type() == QEvent::ShortcutOverride) e->accept();
    return true;
  }
  if (e->type() == QEvent::ShortcutOverride && !owner->IsSheet()) Dispatch([&] { owner->EnableMenuItems(); });
  return false;
}

std::vector<std::shared_ptr<Window>>& Window::OpenList() {
  static std::vector<std::shared_ptr<Window>> list;
  return list;
}

const std::vector<std::shared_ptr<Window>>& Window::OpenWindows() { return OpenList(); }

Window* Window::Frontmost() {
  if (QWidget* active = QApplication::activeWindow())
    if (auto* top = dynamic_cast<WindowWidget*>(active))
      if (top->owner_ && top->owner_->IsOpen()) return top->owner_;
  Window* best = nullptr;
  for (auto& w : OpenList())
    if (!best || w->stamp_ >= best->stamp_) best = w.get();
  return best;
}

Window* Window::FrontmostDocument() {
  Window* best = nullptr;
  for (auto& w : OpenList())
    if (!w->IsSheet() && w->top_ && w->top_->isVisible() && (!best || w->stamp_ >= best->stamp_)) best = w.get();
  return best;
}

Window::Window(std::string layout_name) : layout_name_(std::move(layout_name)) {}

Window::~Window() {
  controls_.clear();
  if (top_) {
    top_->owner_ = nullptr;
    static_cast<ContentArea*>(top_->content_)->owner_ = nullptr;
    top_->hide();
    top_->deleteLater();
  }
}

void Window::Stamp() { stamp_ = ++g_stamp; }

void Window::Construct(std::shared_ptr<Window> self) {
  InstallInputGuard();
  weak_self_ = self;
  record_ = LoadLayout(layout_name_);
  top_ = new WindowWidget(this);
  content_ = top_->content_;
  OpenList().push_back(self);
  open_ = true;
  try {
    Layout();
    if (!built_) RebuildMenuBar();
    CreateControls();
    AddMenuHandlers();
    for (auto& c : controls_) c->RaiseOpen();
    last_width_ = Width();
    last_height_ = Height();
    ready_ = true;  // Resizing only once the controls exist
    Event_Open();
    if (open_ && record_.Visible) Show();
  } catch (...) {
    // Nothing half-built stays on screen.
    open_ = false;
    std::erase(OpenList(), self);
    throw;
  }
}

void Window::Layout() {
  built_ = true;
  if (!top_) return;
  // A Layout override that set the bar has built it already.
  if (!IsSheet() && (!top_->bar_ || bar_built_from_ != ShownMenuBar())) RebuildMenuBar();
  top_->setWindowTitle(QString::fromStdString(record_.Title));
  Qt::WindowFlags flags = (IsSheet() ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (record_.CloseBox) flags |= Qt::WindowCloseButtonHint;
  if (AllowsMinimize()) flags |= Qt::WindowMinimizeButtonHint;
  if (AllowsMaximize()) flags |= Qt::WindowMaximizeButtonHint;
  top_->setWindowFlags(flags);
  menu_bar_visible_ = record_.MenuBarVisible;
  top_->SetBarVisible(IsSheet() ? false : menu_bar_visible_);
  int bar = top_->BarHeight();
  if (record_.Resizable) {
    top_->setMinimumSize(int(record_.MinWidth), int(record_.MinHeight) + bar);
    top_->setMaximumSize(int(std::min<int64_t>(record_.MaxWidth, QWIDGETSIZE_MAX)),
                         int(std::min<int64_t>(record_.MaxHeight + bar, QWIDGETSIZE_MAX)));
  }
  top_->resize(int(record_.Width), int(record_.Height) + bar);
  if (!record_.Resizable) top_->setFixedSize(top_->size());
  if (record_.Left != 0 || record_.Top != 0) {
    top_->move(int(record_.Left), int(record_.Top));
  } else if (!IsSheet()) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect avail = screen->availableGeometry();
      top_->move(avail.x() + std::max(0, (avail.width() - top_->width()) / 2),
                 avail.y() + std::max(0, (avail.height() - top_->height()) / 2));
    }
  }
  top_->Relayout();
  if (record_.FullScreen) SetFullScreen(true);
}

void Window::CreateControls() {
  for (const ControlRecord& record : record_.Controls) {
    std::unique_ptr<::Control> control = MakeControl(record.Kind);
    control->Build(*this, content_, record);
    controls_.push_back(std::move(control));
    // A control lying on another shows above it.
    if (!record.Parent.empty() && controls_.back()->NativeWidget()) controls_.back()->NativeWidget()->raise();
  }
}

void Window::Show() {
  if (!open_ || !top_) return;
  if (IsSheet() && !top_->parentWidget()) {
    ShowAsSheet(sheet_parent_ && sheet_parent_->IsOpen() ? sheet_parent_ : FrontmostDocument());
    return;
  }
  if (full_screen_)
    top_->showFullScreen();
  else
    top_->show();
  Raise(top_);
  Stamp();
}

void Window::ShowAsSheet(Window* parent) {
  if (!open_ || !top_) return;
  if (parent && parent != this && parent->top_) {
    // Not Qt's window modality: it would block the parent's menu bar, and
    // with it Quit. The input guard blocks the rest of the parent instead.
    top_->setParent(parent->top_, top_->windowFlags() | Qt::Dialog);
    QRect pg = parent->top_->geometry();
    top_->move(pg.x() + std::max(0, (pg.width() - top_->width()) / 2),
               pg.y() + std::max(0, (pg.height() - top_->height()) / 2));
  }
  top_->show();
  Raise(top_);
  Stamp();
  if (Window* p = SheetParentWindow()) p->UpdateBlocked();
}

Window* Window::SheetParentWindow() const {
  if (!IsSheet() || !top_ || !top_->parentWidget()) return nullptr;
  auto* parent = dynamic_cast<WindowWidget*>(top_->parentWidget()->window());
  return parent ? parent->owner_ : nullptr;
}

Window* Window::TopSheet() const {
  if (!top_) return nullptr;
  Window* top = nullptr;
  for (auto& w : OpenList())
    if (w->IsSheet() && w->IsOpen() && w->top_ && w->top_->parentWidget() == top_ && w->top_->isVisible() &&
        (!top || w->stamp_ >= top->stamp_))
      top = w.get();
  return top;
}

void Window::UpdateBlocked() {
  if (top_ && top_->bar_) SetNativeMenuBarBlocked(top_->bar_, TopSheet() != nullptr);
}

void Window::ShowWithin(Window& parent) { ShowAsSheet(&parent); }

void Window::ShowModalWithin(Window& parent) {
  auto keep = weak_self_.lock();
  ShowAsSheet(&parent);
  if (!open_) return;
  QEventLoop loop;
  modal_loop_ = &loop;
  loop.exec();
  modal_loop_ = nullptr;
}

void Window::Close() {
  if (!open_) return;
  open_ = false;
  // Whatever the Close handlers raise, the window ends: off the screen, out
  // of the open list, a modal wait over, the hold released after the event.
  struct Ending {
    Window* window;
    std::shared_ptr<Window> self;
    ~Ending() { window->EndClose(std::move(self)); }
  } ending{this, weak_self_.lock()};
  Event_Close();
  if (top_) top_->hide();
  Closed.Raise(*this);
}

void Window::EndClose(std::shared_ptr<Window> self) {
  if (top_) top_->hide();
  if (Window* parent = SheetParentWindow()) {
    parent->UpdateBlocked();
    if (!parent->TopSheet()) parent->TakeBackFocus();
  }
  if (modal_loop_) modal_loop_->quit();
  std::erase(OpenList(), self);
  // The hold ends after the current event: a method may go on using this.
  bool was_document = !IsSheet();
  QTimer::singleShot(0, qApp, [self, was_document]() mutable {
    Dispatch([&] {
      self.reset();
      // As on the other desktop platforms, closing the last window ends the
      // run; a sheet left open over it does not keep the run going.
      bool documents_left = std::any_of(OpenList().begin(), OpenList().end(),
                                        [](const std::shared_ptr<Window>& w) { return !w->IsSheet(); });
      if (was_document && Framework::Running() && !documents_left) {
        if (Application* app = Application::Instance()) app->Quit(0);
      }
    });
  });
}

void Window::NativeCloseRequested() {
  if (!record_.CloseBox) return;
  // A sheet open over the window blocks it, its close box included.
  if (TopSheet()) return;
  Close();
}

void Window::NativeResized() {
  if (!ready_) return;
  int64_t w = Width(), h = Height();
  int64_t dw = w - last_width_, dh = h - last_height_;
  last_width_ = w;
  last_height_ = h;
  if (dw != 0 || dh != 0) LayoutChildren("", dw, dh);
  Event_Resizing();
}

void Window::PaintContent(Graphics& g, const std::vector<Rect>& areas) { Event_Paint(g, areas); }

std::vector<::Control*> Window::ChildControls(const std::string& parent) const {
  std::vector<::Control*> out;
  for (auto& c : controls_)
    if (c->Record().Parent == parent) out.push_back(c.get());
  return out;
}

void Window::LayoutChildren(const std::string& parent, int64_t dw, int64_t dh) {
  for (::Control* c : ChildControls(parent)) {
    const ControlRecord& r = c->Record();
    if (dw != 0) {
      if (r.LockLeft && r.LockRight)
        c->SetWidth(c->Width() + dw);
      else if (r.LockRight)
        c->SetLeft(c->Left() + dw);
    }
    if (dh != 0) {
      if (r.LockTop && r.LockBottom)
        c->SetHeight(c->Height() + dh);
      else if (r.LockBottom)
        c->SetTop(c->Top() + dh);
    }
  }
}

int64_t Window::Left() const { return top_ ? top_->x() : 0; }
int64_t Window::Top() const { return top_ ? top_->y() : 0; }
int64_t Window::Width() const { return top_ ? top_->width() : 0; }
int64_t Window::Height() const { return top_ ? top_->height() - top_->BarHeight() : 0; }
void Window::SetLeft(int64_t v) {
  if (top_) top_->move(int(v), top_->y());
}
void Window::SetTop(int64_t v) {
  if (top_) top_->move(top_->x(), int(v));
}
void Window::SetWidth(int64_t v) {
  if (!top_) return;
  top_->resize(int(v), top_->height());
  KeepOnScreen();
}
void Window::SetHeight(int64_t v) {
  if (!top_) return;
  top_->resize(top_->width(), int(v) + top_->BarHeight());
  KeepOnScreen();
}

namespace {

QMargins FrameMarginsOf(const QWidget* top) {
  QRect frame = top->frameGeometry(), inner = top->geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}

}  // namespace

void Window::KeepOnScreen() {
  // A resized document window keeps its whole frame, title bar first, on
  // the screen it is on.
  if (!top_ || IsSheet() || !top_->isVisible() || (top_->windowState() & Qt::WindowFullScreen)) return;
  QScreen* screen = top_->screen() ? top_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect avail = screen->availableGeometry();
  // Right after full screen the window manager may not have framed the
  // window again yet: the frame it had before counts.
  QMargins m = FrameMarginsOf(top_);
  if (m.isNull()) m = frame_margins_;
  QRect frame = top_->geometry().marginsAdded(m);
  int dx = 0, dy = 0;
  if (frame.right() > avail.right()) dx = avail.right() - frame.right();
  if (frame.left() + dx < avail.left()) dx = avail.left() - frame.left();
  if (frame.bottom() > avail.bottom()) dy = avail.bottom() - frame.bottom();
  if (frame.top() + dy < avail.top()) dy = avail.top() - frame.top();
  if (dx || dy) top_->move(top_->x() + dx, top_->y() + dy);
}

std::string Window::Title() const { return top_ ? top_->windowTitle().toStdString() : record_.Title; }
void Window::SetTitle(const std::string& title) {
  record_.Title = title;
  if (top_) top_->setWindowTitle(QString::fromStdString(title));
}

void Window::SetFullScreen(bool value) {
  bool was = full_screen_;
  full_screen_ = value;
  if (!top_) return;
  if (top_->isVisible()) {
    if (value) {
      // Leaving full screen gives this frame back, as the desktop does.
      if (!was && !(top_->windowState() & Qt::WindowFullScreen)) {
        normal_frame_ = top_->geometry();
        frame_margins_ = FrameMarginsOf(top_);
      }
      top_->showFullScreen();
    } else {
      top_->showNormal();
      // Not left to the window manager: a size set right after this would
      // otherwise apply to the full-screen frame it has not given back yet.
      if (was && normal_frame_) top_->setGeometry(*normal_frame_);
      KeepOnScreen();
    }
  } else {
    top_->setWindowState(value ? (top_->windowState() | Qt::WindowFullScreen)
                               : (top_->windowState() & ~Qt::WindowFullScreen));
  }
}

void Window::SetMenuBarVisible(bool value) {
  menu_bar_visible_ = value;
  if (top_ && !IsSheet()) top_->SetBarVisible(value);
}

void Window::SetBackColor(uint32_t rgb) {
  record_.BackColor = rgb & 0xFFFFFF;
  record_.HasBackColor = true;
  if (content_) content_->update();
}

void Window::SetMenuBar(MenuBar* bar) {
  menu_bar_ = bar;
  RebuildMenuBar();
}

MenuBar* Window::ShownMenuBar() const {
  if (IsSheet()) return nullptr;
  if (menu_bar_) return menu_bar_;
  Application* app = Application::Instance();
  return app ? app->GetMenuBar() : nullptr;
}

void Window::RebuildMenuBar() {
  if (!top_ || IsSheet()) return;
  MenuBar* bar = ShownMenuBar();
  int64_t height = Height();
  top_->SetMenuBarWidget(bar ? BuildNativeMenuBar(*bar, weak_self_, top_) : nullptr);
  bar_built_from_ = bar;
  UpdateBlocked();
  // The content area keeps its height when the bar comes or goes.
  if (!full_screen_) SetHeight(height);
}

void Window::AddMenuHandler(const std::string& item_name, std::function<bool()> handler) {
  menu_handlers_[item_name].push_back(std::move(handler));
}

bool Window::HasMenuHandler(const std::string& item_name) const {
  auto it = menu_handlers_.find(item_name);
  return it != menu_handlers_.end() && !it->second.empty();
}

::Control* Window::FocusedControl() const {
  if (!top_) return nullptr;
  QWidget* focus = top_->focusWidget();
  for (QWidget* w = focus; w && w != content_ && w != top_; w = w->parentWidget())
    for (auto& c : controls_)
      if (c->NativeWidget() == w) return c.get();
  return nullptr;
}

bool Window::HandleMenuItem(const std::string& item_name) {
  auto keep = weak_self_.lock();
  if (::Control* c = FocusedControl())
    if (c->HandleMenuItem(item_name)) return true;
  auto it = menu_handlers_.find(item_name);
  if (it != menu_handlers_.end()) {
    auto handlers = it->second;
    for (auto& h : handlers)
      if (h()) return true;
  }
  Application* app = Application::Instance();
  return app && app->HandleMenuItem(item_name);
}

void Window::EnableMenuItems() {
  if (MenuBar* bar = ShownMenuBar()) {
    ::Control* focused = FocusedControl();
    Application* app = Application::Instance();
    for (MenuItem* item : bar->AllItems()) {
      if (!item->AutoEnable() || item->Count() > 0 || item->IsSeparator()) continue;
      const std::string name = item->Name();
      bool handled = item->IsQuitMenuItem() || (focused && focused->HasMenuHandler(name)) ||
                     HasMenuHandler(name) || (app && app->HasMenuHandler(name));
      item->SetEnabled(handled);
    }
  }
  Event_EnableMenuItems();
}

void Window::TakeBackFocus() {
  if (!top_ || !top_->isVisible()) return;
  Raise(top_);
  // The control that had the focus before, else the first that takes it.
  QWidget* focus = FocusedControl() ? top_->focusWidget() : nullptr;
  if (!focus)
    for (auto& c : controls_)
      if (QWidget* w = c->NativeWidget(); w && w->isVisible() && w->isEnabled()) {
        // The web view takes the focus through its page widget.
        QWidget* target = w->focusProxy() ? w->focusProxy() : w;
        if (target->focusPolicy() == Qt::NoFocus) continue;
        focus = target;
        break;
      }
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

void Window::Refresh() {
  if (content_) content_->repaint();
}

QWidget* Window::NativeWidget() const { return top_; }
QWidget* Window::ContentWidget() const { return content_; }

::Control* Window::FindControl(const std::string& name) const {
  for (auto& c : controls_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

::Control* Window::FindControl(const std::string& name, int64_t index) const {
  for (auto& c : controls_)
    if (c->Name() == name && c->Index() == index) return c.get();
  return nullptr;
}
