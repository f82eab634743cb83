// Windows built from layout records. A window is created only through
// Window::New<T>(...); while open, the framework holds it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMargins>
#include <QRect>

#include "platform/framework/Controls.h"
#include "platform/core/Event.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Layout.h"

class MenuBar;
class QEventLoop;
class QWidget;
class WindowWidget;
class InputGuard;

class Window {
 public:
  // Runs T's constructor (public, or with `friend class Window;`), then
  // builds: Layout(), CreateControls(), AddMenuHandlers(), the controls' Open
  // events, Event_Open(), and shows the window when its layout is visible.
  template <class T, class... A>
  static std::shared_ptr<T> New(A&&... args) {
    std::shared_ptr<T> window(new T(std::forward<A>(args)...));
    window->Construct(window);
    return window;
  }
  // The open window of class T (the most recently opened), or nullptr.
  template <class T>
  static std::shared_ptr<T> FindOpen() {
    for (auto it = OpenWindows().rbegin(); it != OpenWindows().rend(); ++it)
      if (auto w = std::dynamic_pointer_cast<T>(*it)) return w;
    return nullptr;
  }
  static const std::vector<std::shared_ptr<Window>>& OpenWindows();
  // The window that menu commands go to: the active one, else the most
  // recently shown; nullptr when none is open.
  static Window* Frontmost();

  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Show();
  void ShowModalWithin(Window& parent);  // window-modal over parent; returns when it closes
  void ShowWithin(Window& parent);       // window-modal over parent; returns at once
  void Close();                          // raises Event_Close and the Closed event
  bool IsOpen() const { return open_; }
  bool IsSheet() const { return record_.FrameKind == 8; }
  // What the window manager may do to the window: a sheet goes with its
  // parent and is neither minimised nor maximised on its own.
  bool AllowsMinimize() const { return !IsSheet() && record_.MinimizeButton; }
  bool AllowsMaximize() const { return !IsSheet() && record_.Resizable && record_.MaximizeButton; }

  int64_t Left() const;  void SetLeft(int64_t value);
  int64_t Top() const;   void SetTop(int64_t value);
  int64_t Width() const; void SetWidth(int64_t value);    // the content area
  int64_t Height() const; void SetHeight(int64_t value);
  std::string Title() const;  void SetTitle(const std::string& title);
  bool FullScreen() const { return full_screen_; }
  void SetFullScreen(bool value);
  bool MenuBarVisible() const { return menu_bar_visible_; }
  void SetMenuBarVisible(bool value);
  uint32_t BackColor() const { return record_.BackColor; }  // 0xRRGGBB
  void SetBackColor(uint32_t rgb);
  bool HasBackColor() const { return record_.HasBackColor; }

  MenuBar* GetMenuBar() const { return menu_bar_; }
  void SetMenuBar(MenuBar* bar);  // not owned; nullptr: the application's bar shows
  MenuBar* ShownMenuBar() const;  // the bar this window shows (its own or the application's)

  void AddMenuHandler(const std::string& item_name, std::function<bool()> handler);
  bool HasMenuHandler(const std::string& item_name) const;
  // Runs the chain for a chosen item: focused control, this window, the
  // application. True when a handler took it.
  bool HandleMenuItem(const std::string& item_name);
  void EnableMenuItems();  // automatic enabling, then Event_EnableMenuItems
  ::Control* FocusedControl() const;

  void Refresh();  // repaints now (tests render with QWidget::grab)
  QWidget* NativeWidget() const;   // the top-level widget
  QWidget* ContentWidget() const;  // the content area the controls sit in

  template <class C>
  C* Control(const std::string& name) const {
    return dynamic_cast<C*>(FindControl(name));
  }
  ::Control* FindControl(const std::string& name) const;
  // A member of a control set by its name and index.
  template <class C>
  C* Control(const std::string& name, int64_t index) const {
    return dynamic_cast<C*>(FindControl(name, index));
  }
  ::Control* FindControl(const std::string& name, int64_t index) const;
  const std::vector<std::unique_ptr<::Control>>& Controls() const { return controls_; }

  Event<Window, void()> Closed;

  // Called from the Qt side (through the dispatch barrier).
  void PaintContent(Graphics& g, const std::vector<Rect>& areas);
  void NativeResized();
  void NativeCloseRequested();
  void RebuildMenuBar();  // builds this window's Qt menu bar afresh from the model
  std::weak_ptr<Window> WeakSelf() const { return weak_self_; }
  // Applies the locks of the controls lying on `parent` ("" for the window)
  // after it grew by dw x dh.
  void LayoutChildren(const std::string& parent, int64_t dw, int64_t dh);
  std::vector<::Control*> ChildControls(const std::string& parent) const;

 protected:
  explicit Window(std::string layout_name);  // ":/layouts/<layout_name>.json"
  virtual void Layout();          // applies the window record
  virtual void CreateControls();  // creates every control of the layout, in order
  virtual void AddMenuHandlers() {}
  virtual void Event_Open() {}
  virtual void Event_Close() {}
  virtual void Event_Paint(Graphics&, const std::vector<Rect>&) {}
  virtual void Event_Resizing() {}
  virtual void Event_EnableMenuItems() {}

  const WindowRecord& Record() const { return record_; }
  // A sheet shown by its own construction opens over this window (else over
  // the frontmost document window).
  void SetSheetParent(Window* parent) { sheet_parent_ = parent; }

 private:
  friend class WindowWidget;
  friend class InputGuard;
  void Construct(std::shared_ptr<Window> self);
  void Stamp();
  static Window* FrontmostDocument();
  static std::vector<std::shared_ptr<Window>>& OpenList();
  void ShowAsSheet(Window* parent);
  // The window this sheet is shown over, or nullptr.
  Window* SheetParentWindow() const;
  // The most recent open sheet shown over this window, or nullptr.
  Window* TopSheet() const;
  void UpdateBlocked();  // the menu bar follows whether a sheet is open
  void TakeBackFocus();  // once its last sheet has closed
  void KeepOnScreen();
  void EndClose(std::shared_ptr<Window> self);
  void InstallMenuBar();

  std::string layout_name_;
  WindowRecord record_;
  WindowWidget* top_ = nullptr;
  QWidget* content_ = nullptr;
  std::vector<std::unique_ptr<::Control>> controls_;
  std::map<std::string, std::vector<std::function<bool()>>> menu_handlers_;
  MenuBar* menu_bar_ = nullptr;
  MenuBar* bar_built_from_ = nullptr;  // the model the Qt bar shows
  Window* sheet_parent_ = nullptr;
  QEventLoop* modal_loop_ = nullptr;  // while ShowModalWithin waits
  std::weak_ptr<Window> weak_self_;
  bool built_ = false;
  bool ready_ = false;
  bool open_ = false;
  bool full_screen_ = false;
  bool menu_bar_visible_ = true;
  int64_t last_width_ = 0, last_height_ = 0;
  std::optional<QRect> normal_frame_;  // the window's geometry before full screen
  QMargins frame_margins_;             // its frame's margins then
  uint64_t stamp_ = 0;  // when last activated or shown
};
