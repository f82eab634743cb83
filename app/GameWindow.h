// The content window: the web programme in a web view of fixed size, a
// progress bar during the first load, full screen once it has loaded.
#pragma once

#include <string>

#include "platform/framework/Menu.h"
#include "platform/framework/Window.h"

class NetworkErrorWindow;

class GameWindow : public Window {
 public:
  // Logs the load (without query, fragment or user info) and hands the URL
  // to the web view.
  virtual void LoadURL(const std::string& url);

  // The URL of the document whose load began last; "" before the first.
  std::string CurrentURL;
  // True until the first document completes.
  bool IsFirstLoad = true;

  HTMLViewer* HTMLViewer1() const;
  virtual ProgressBar* ProgressBar1() const;

  virtual MenuItem* ViewMenu() const;
  virtual MenuItem* ViewDisplayAsWindow() const;
  virtual MenuItem* ViewReload() const;
  virtual MenuItem* EditMenu() const;
  virtual ApplicationMenuItem* EditCheckForUpdates() const;
  virtual ApplicationMenuItem* EditAboutQuorvLumetra() const;
  virtual MenuItem* EditSelectAll() const;
  virtual MenuItem* EditSeparator2() const;
  virtual MenuItem* EditClear() const;
  virtual MenuItem* EditPaste() const;
  virtual MenuItem* EditCopy() const;
  virtual MenuItem* EditCut() const;
  virtual MenuItem* EditSeparator1() const;
  virtual MenuItem* EditUndo() const;
  virtual MenuItem* FileMenu() const;
  virtual QuitMenuItem* FileQuit() const;

  // Try Again of a network-error sheet loads the current page again.
  void DialogDismissed(NetworkErrorWindow& sheet, PushButton& button);

  // The web view's fixed size.
  static constexpr int64_t kViewWidth = 1236;
  static constexpr int64_t kViewHeight = 768;

 protected:
  GameWindow() : Window("GameWindow") {}
  void Layout() override;
  void CreateControls() override;
  virtual void _CreateControls0();
  virtual void HTMLViewer1_DocumentBegin(HTMLViewer& viewer, const std::string& url);
  virtual void HTMLViewer1_DocumentComplete(HTMLViewer& viewer, const std::string& url);
  virtual void HTMLViewer1_DocumentProgressChanged(HTMLViewer& viewer, const std::string& url, int64_t percent);
  virtual void HTMLViewer1_Error(HTMLViewer& viewer, int64_t code, const std::string& message);
  void AddMenuHandlers() override;
  void Event_EnableMenuItems() override;
  void Event_Open() override;
  void Event_Resizing() override;
  virtual bool _ViewDisplayAsWindow_Action();
  virtual bool _ViewReload_Action();
  virtual void CenterHTMLViewerInWindow();
  virtual void ResizeWindowTo768();
  virtual void ResizeWindowToFillScreen();
  virtual void SetDisplayAsWindowMenuItemText();

 private:
  friend class Window;
  // The last URL given to LoadURL: what Try Again loads before any load began.
  std::string last_requested_url_;
};

// The URL as the log may show it: without user info, query and fragment,
// which can carry the device's access token, and escaped (EscapedForLog).
std::string LoggableURL(const std::string& url);
// Text fit for one log line: control characters as \xHH, C1 controls and
// line or paragraph separators as \uHHHH, bytes that are not UTF-8 as U+FFFD.
std::string EscapedForLog(const std::string& text);
