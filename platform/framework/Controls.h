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

#include "platform/core/Event.h"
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
  // Gives the control the keyboard focus; a text field raises GotFocus.
  void SetFocus();

  // Menu handlers of this control: the first link of the chain while it has
  // the focus.
  void AddMenuHandler(const std::string& item_name, std::function<bool()> handler);
  virtual bool HasMenuHandler(const std::string& item_name) const;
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
  // The member index within a control set (several controls of one name);
  // -1 for a control of its own. A subclass may set it before it is built.
  int64_t Index() const { return index_; }
  void SetIndex(int64_t index) { index_ = index; }
  // Shows or hides the widget by its own Visible, its parent's and, on a
  // page panel, the panel's page.
  void ApplyVisibility();

 protected:
  virtual QWidget* CreateWidget(QWidget* parent) = 0;
  virtual void ApplyRecord(const ControlRecord&) {}

 private:
  std::string name_;
  int64_t index_ = -1;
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
  // Plain text always; a selectable label lets the user select and copy it.
  bool Selectable() const;  void SetSelectable(bool value);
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
  // The backdrop is drawn first, scaled to fill the canvas; then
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

// A single-line field: line breaks in pasted or set text are dropped.
// While focused it serves the Edit items EditCut, EditCopy, EditPaste,
// EditClear and EditSelectAll (a password field neither cuts nor copies; a
// read-only one only copies and selects).
class TextField : public Control {
 public:
  TextField();
  std::string Text() const;  void SetText(const std::string& text);
  // Layout units, applied as pixels; 0: the standard size.
  double TextSize() const { return text_size_; }  void SetTextSize(double size);
  uint32_t TextColor() const { return text_color_; }  void SetTextColor(uint32_t rgb);
  uint32_t BackColor() const { return back_color_; }  void SetBackColor(uint32_t rgb);
  std::string CueText() const;  void SetCueText(const std::string& text);
  bool Password() const;  void SetPassword(bool value);
  bool ReadOnly() const;  void SetReadOnly(bool value);
  bool Border() const;  void SetBorder(bool value);
  Event<TextField, void()> GotFocus;
  Event<TextField, void()> LostFocus;
  Event<TextField, void()> TextChange;

  bool _EditCut_Action();
  bool _EditCopy_Action();
  bool _EditPaste_Action();
  bool _EditClear_Action();
  bool _EditSelectAll_Action();
  bool HasMenuHandler(const std::string& item_name) const override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyRecord(const ControlRecord& record) override;

 private:
  bool Serves(const std::string& item_name) const;
  uint32_t text_color_ = 0x000000;
  uint32_t back_color_ = 0xFFFFFF;
  double text_size_ = 0;
};

// Radio buttons with the same parent (and page) form one exclusive group.
class RadioButton : public Control {
 public:
  std::string Caption() const;  void SetCaption(const std::string& caption);
  bool Value() const;  void SetValue(bool value);  // True clears the others of the group
  Event<RadioButton, void()> Action;                // the user selected it

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyRecord(const ControlRecord& record) override;

 private:
  void ClearOthers();
};

// Pages of controls: a control whose Parent is the panel and whose Page is
// n + 1 shows only while Value is n.
class PagePanel : public Control {
 public:
  int64_t Value() const { return value_; }
  void SetValue(int64_t page);  // raises OutOfBoundsException outside 0..PageCount-1; raises Change
  int64_t PageCount() const { return page_count_; }
  Event<PagePanel, void()> Change;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyRecord(const ControlRecord& record) override;

 private:
  int64_t value_ = 0;
  int64_t page_count_ = 1;
};

class PopupMenu : public Control {
 public:
  void AddRow(const std::string& text);
  void RemoveAllRows();
  int64_t ListCount() const;
  std::string List(int64_t row) const;     // raises OutOfBoundsException
  int64_t ListIndex() const;               // -1: no row selected
  void SetListIndex(int64_t row);          // -1 or a row; else OutOfBoundsException; raises Change
  std::string Text() const;                // the selected row's text, "" for none
  int64_t RowTag(int64_t row) const;       // 0 until set; raises OutOfBoundsException
  void SetRowTag(int64_t row, int64_t tag);
  Event<PopupMenu, void()> Change;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyRecord(const ControlRecord& record) override;

 private:
  void CheckRow(int64_t row) const;
};

// A spinning wheel showing that something is under way: the platform's
// spinner, fitted to its rectangle, turning while it shows.
class ProgressWheel : public Control {
 protected:
  QWidget* CreateWidget(QWidget* parent) override;
};

// The font of a layout's name, size and weight. Sizes are layout units,
// applied as pixels (0: 13 px); "System" and "Arial" are Liberation Sans,
// which has Arial's metrics, or the desktop's font where it is missing.
QFont LayoutFont(const std::string& name, double size, bool bold);
constexpr double kStandardTextSize = 13;

// Control kinds by name: the framework's own and those registered here.
void RegisterControlKind(const std::string& kind, std::function<std::unique_ptr<Control>()> factory);
std::unique_ptr<Control> MakeControl(const std::string& kind);  // raises UnsupportedFormatException
