// The controls a window creates from its layout record. Each is a thin
// object over a Qt widget; events go through the dispatch barrier.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/framework/Event.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Layout.h"
#include "platform/framework/Picture.h"

class Window;
class QWebEngineView;

class Control {
 public:
  Control();
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  Window* ParentWindow() const { return window_; }

  int64_t Left() const;  void SetLeft(int64_t value);   // window coordinates
  int64_t Top() const;   void SetTop(int64_t value);
  int64_t Width() const; void SetWidth(int64_t value);
  int64_t Height() const; void SetHeight(int64_t value);
  bool Visible() const;  void SetVisible(bool value);
  bool Enabled() const;  void SetEnabled(bool value);

  // Menu handlers of this control: the first link of the chain while it has
  // the focus.
  void AddMenuHandler(const std::string& item_name, std::function<bool()> handler);
  bool HasMenuHandler(const std::string& item_name) const;
  bool HandleMenuItem(const std::string& item_name);

  void Invalidate();  // repaints soon
  QWidget* NativeWidget() const { return widget_; }

  virtual void Event_Open() {}
  Event<Control, void()> Open;

  // Called by the window while it builds: makes the widget under the given
  // parent (the content area or the parent control) and applies the record.
  void Build(Window& window, QWidget* parent, const ControlRecord& record);
  void RaiseOpen();
  const ControlRecord& Record() const { return record_; }

 protected:
  virtual QWidget* CreateWidget(QWidget* parent) = 0;
  virtual void ApplyRecord(const ControlRecord&) {}

 private:
  void ApplyVisibility();
  std::string name_;
  ControlRecord record_;
  bool visible_ = true;
  Window* window_ = nullptr;
  QPointer<QWidget> widget_;  // under the Qt parent; deleted with the control
  std::map<std::string, std::vector<std::function<bool()>>> menu_handlers_;
};

class PushButton : public Control {
 public:
  std::string Caption() const;  void SetCaption(const std::string& caption);  // "&" access key
  bool Default() const;  void SetDefault(bool value);
  bool Cancel() const { return cancel_; }  void SetCancel(bool value);
  void Push();  // as if clicked: raises Action
  Event<PushButton, void()> Action;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyRecord(const ControlRecord& record) override;

 private:
  bool cancel_ = false;
};

class Label : public Control {
 public:
  std::string Text() const;  void SetText(const std::string& text);
  // A MouseDown answering true receives the MouseUp of the same click.
  Event<Label, bool(int64_t x, int64_t y)> MouseDown;
  Event<Label, void(int64_t x, int64_t y)> MouseUp;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyRecord(const ControlRecord& record) override;
};

class ProgressBar : public Control {
 public:
  int64_t Value() const;  void SetValue(int64_t value);
  int64_t Maximum() const;  void SetMaximum(int64_t value);

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyRecord(const ControlRecord& record) override;
};

class Canvas : public Control {
 public:
  std::shared_ptr<Picture> Backdrop() const { return backdrop_; }
  void SetBackdrop(std::shared_ptr<Picture> picture);
  // The backdrop is drawn first, at the top left in its own size; then
  // Event_Paint, then the Paint event's handlers.
  virtual void Event_Paint(Graphics&, const std::vector<Rect>&) {}
  Event<Canvas, void(Graphics&)> Paint;

  void PaintInto(Graphics& g, const std::vector<Rect>& areas);  // the widget's paint path

 protected:
  QWidget* CreateWidget(QWidget* parent) override;

 private:
  std::shared_ptr<Picture> backdrop_;
};

class HTMLViewer : public Control {
 public:
  HTMLViewer();
  ~HTMLViewer() override;
  // Absolute http/https URLs only; anything else loads nothing and raises
  // Error (soon, from the event loop, as a failed load would).
  void LoadURL(const std::string& url);
  std::string URL() const;  // the view's current URL

  Event<HTMLViewer, void(const std::string& url)> DocumentBegin;
  Event<HTMLViewer, void(const std::string& url, int64_t percent)> DocumentProgressChanged;
  Event<HTMLViewer, void(const std::string& url)> DocumentComplete;
  // Network-level failures only (no answer, DNS, refused, TLS, time-out) and
  // refused URLs; an HTTP error page is shown and completes.
  Event<HTMLViewer, void(int64_t code, const std::string& message)> Error;

  // The Edit commands, acting on the page; each answers true (handled).
  bool _EditCut_Action();
  bool _EditCopy_Action();
  bool _EditPaste_Action();
  bool _EditClear_Action();
  bool _EditSelectAll_Action();

  QWebEngineView* View() const;
  // Error code raised for a URL that is refused.
  static constexpr int64_t kRefusedURLError = -300;
  struct Impl;  // the Qt side

 protected:
  QWidget* CreateWidget(QWidget* parent) override;

 private:
  std::unique_ptr<Impl> impl_;
};

// Control kinds by name: the framework's own and those registered here.
void RegisterControlKind(const std::string& kind, std::function<std::unique_ptr<Control>()> factory);
std::unique_ptr<Control> MakeControl(const std::string& kind);  // raises UnsupportedFormatException
