/*
 * Runs the content window around its web view. LoadURL hands an address over, and the view's
 * begin, progress, complete and error events come back through the handlers bound in
 * _CreateControls0. Begin records CurrentURL, which reload, Try Again and the menu enabling read,
 * while IsFirstLoad limits the progress bar's appearance and the automatic switch to full screen
 * to the first document. A failed load opens a sheet whose Try Again leads back into LoadURL. The
 * two free functions prepare the address for the log line that LoadURL writes.
 */
#include "app/GameWindow.h"

#include <algorithm>
#include <cstdio>

#include "app/Lookup.h"
#include "app/MainMenuBar.h"
#include "app/NetworkErrorWindow.h"
#include "platform/core/DebugLog.h"
#include "platform/core/UTF8.h"

std::string LoggableURL(const std::string& url) {
  // The query and fragment go first, so a slash or at sign inside them cannot be taken for part of
  // the authority below. With neither mark present, substr takes the whole text.
  std::string shown = url.substr(0, url.find_first_of("?#"));
  auto scheme_end = shown.find("://");
  if (scheme_end == std::string::npos) return shown;
  auto authority = scheme_end + 3;
  // An authority with no path after it ends at the end of the text: find then gives npos, which
  // min brings down to the size.
  auto authority_end = std::min(shown.find('/', authority), shown.size());
  // The last at sign counts, so user info that itself contains one is removed whole. For the
  // authority "u:p@h" the position is 3, and 3 + 1 = 4 characters are erased, leaving "h".
  auto at = shown.substr(authority, authority_end - authority).rfind('@');
  if (at != std::string::npos) shown.erase(authority, at + 1);
  return EscapedForLog(shown);
}

std::string EscapedForLog(const std::string& text) {
  // A stored value may hold anything: no raw control character, line
  // separator or bad byte may reach (and break up or forge) a log line.
  std::string valid = DecodeUTF8Replacing(text);
  std::string out;
  out.reserve(valid.size());
  char code[8];
  for (size_t i = 0; i < valid.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(valid[i]);
    if (c < 0x20 || c == 0x7F) {
      // A tab, byte 9, becomes the four characters \x09.
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else if (c == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) <= 0x9F) {
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned char>(valid[++i]));  // C1 controls
      out += code;
    } else if (c == 0xE2 && valid.compare(i + 1, 1, "\x80") == 0 && i + 2 < valid.size() &&
               (valid[i + 2] == '\xA8' || valid[i + 2] == '\xA9')) {
      // The two separators are E2 80 A8 and E2 80 A9. Adding 2 here and 1 in the loop header steps
      // over all three bytes.
      out += valid[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// ---- controls and menu items

HTMLViewer* GameWindow::HTMLViewer1() const { return RequiredControl<HTMLViewer>(*this, "HTMLViewer1"); }
ProgressBar* GameWindow::ProgressBar1() const { return RequiredControl<ProgressBar>(*this, "ProgressBar1"); }

// The method's name doubles as the item's name on the bar, so the two must be spelt alike. The
// lookup runs at each call and raises NilObjectException when the bar or the item is missing, or
// the item is of another type.
#define LUMETRA_MENU_ITEM(Type, Name) \
  Type* GameWindow::Name() const { return RequiredMenuItem<Type>(GetMenuBar(), #Name); }
LUMETRA_MENU_ITEM(MenuItem, ViewMenu)
LUMETRA_MENU_ITEM(MenuItem, ViewDisplayAsWindow)
LUMETRA_MENU_ITEM(MenuItem, ViewReload)
LUMETRA_MENU_ITEM(MenuItem, EditMenu)
LUMETRA_MENU_ITEM(ApplicationMenuItem, EditCheckForUpdates)
LUMETRA_MENU_ITEM(ApplicationMenuItem, EditAboutQuorvLumetra)
LUMETRA_MENU_ITEM(MenuItem, EditSelectAll)
LUMETRA_MENU_ITEM(MenuItem, EditSeparator2)
LUMETRA_MENU_ITEM(MenuItem, EditClear)
LUMETRA_MENU_ITEM(MenuItem, EditPaste)
LUMETRA_MENU_ITEM(MenuItem, EditCopy)
LUMETRA_MENU_ITEM(MenuItem, EditCut)
LUMETRA_MENU_ITEM(MenuItem, EditSeparator1)
LUMETRA_MENU_ITEM(MenuItem, EditUndo)
LUMETRA_MENU_ITEM(MenuItem, FileMenu)
LUMETRA_MENU_ITEM(QuitMenuItem, FileQuit)
#undef LUMETRA_MENU_ITEM

// ---- construction

void GameWindow::Layout() {
  SetMenuBar(MainMenuBar::Instance());
  Window::Layout();
}

void GameWindow::CreateControls() {
  // The base goes first: the lookup in _CreateControls0 raises if the web view is not there yet.
  Window::CreateControls();
  _CreateControls0();
}

void GameWindow::_CreateControls0() {
  HTMLViewer* viewer = HTMLViewer1();
  // These commands are bound on the web view, not on the window.
  viewer->AddMenuHandler("EditClear", [viewer] { return viewer->_EditClear_Action(); });
  viewer->AddMenuHandler("EditCopy", [viewer] { return viewer->_EditCopy_Action(); });
  viewer->AddMenuHandler("EditCut", [viewer] { return viewer->_EditCut_Action(); });
  viewer->AddMenuHandler("EditPaste", [viewer] { return viewer->_EditPaste_Action(); });
  viewer->AddMenuHandler("EditSelectAll", [viewer] { return viewer->_EditSelectAll_Action(); });
  // The handlers call virtual methods through this, so an override in a derived window takes
  // effect without binding again.
  viewer->DocumentBegin.AddHandler(
      [this](HTMLViewer& v, const std::string& url) { HTMLViewer1_DocumentBegin(v, url); });
  viewer->DocumentComplete.AddHandler(
      [this](HTMLViewer& v, const std::string& url) { HTMLViewer1_DocumentComplete(v, url); });
  viewer->DocumentProgressChanged.AddHandler([this](HTMLViewer& v, const std::string& url, int64_t percent) {
    HTMLViewer1_DocumentProgressChanged(v, url, percent);
  });
  viewer->Error.AddHandler(
      [this](HTMLViewer& v, int64_t code, const std::string& message) { HTMLViewer1_Error(v, code, message); });
}

void GameWindow::AddMenuHandlers() {
  AddMenuHandler("ViewDisplayAsWindow", [this] { return _ViewDisplayAsWindow_Action(); });
  AddMenuHandler("ViewReload", [this] { return _ViewReload_Action(); });
}

// ---- loading

void GameWindow::LoadURL(const std::string& url) {
  // Stored before the view is asked to load, so that Try Again has an address even when the load
  // fails before DocumentBegin.
  last_requested_url_ = url;
  DebugLog("Loading URL " + LoggableURL(url) + ".");
  HTMLViewer1()->LoadURL(url);
}

void GameWindow::HTMLViewer1_DocumentBegin(HTMLViewer& viewer, const std::string& url) {
  CurrentURL = url;
  viewer.SetHeight(kViewHeight);
  // A first load that fails leaves IsFirstLoad true, so the next attempt shows the bar again from
  // 0.
  if (IsFirstLoad) {
    ProgressBar1()->SetVisible(true);
    ProgressBar1()->SetValue(0);
  }
}

void GameWindow::HTMLViewer1_DocumentProgressChanged(HTMLViewer&, const std::string&, int64_t percent) {
  // Scales percent to the bar's own range and drops the fraction: with a maximum of 50, 33 percent
  // gives 1650 / 100 = 16.5, stored as 16.
  int64_t product = percent * ProgressBar1()->Maximum();
  ProgressBar1()->SetValue(static_cast<int64_t>(static_cast<double>(product) / 100.0));
}

void GameWindow::HTMLViewer1_DocumentComplete(HTMLViewer&, const std::string&) {
  // Later documents leave the window as the user has set it.
  if (!IsFirstLoad) return;
  ProgressBar1()->SetVisible(false);
  ResizeWindowToFillScreen();
  IsFirstLoad = false;
}

void GameWindow::HTMLViewer1_Error(HTMLViewer&, int64_t, const std::string&) {
  // Every failure opens one more sheet; the framework holds it while open.
  auto sheet = Window::New<NetworkErrorWindow>(this);
  sheet->DialogDismissed.AddHandler(
      [this](NetworkErrorWindow& s, PushButton& button) { DialogDismissed(s, button); });
}

void GameWindow::DialogDismissed(NetworkErrorWindow& sheet, PushButton& button) {
  // Buttons are compared by identity, so only this sheet's own Try Again starts a load.
  if (&button != sheet.TryAgainButton()) return;
  // Before any load began there is no current page: retry the one asked for.
  LoadURL(CurrentURL.empty() ? last_requested_url_ : CurrentURL);
}

// ---- window and full screen

void GameWindow::CenterHTMLViewerInWindow() {
  HTMLViewer* viewer = HTMLViewer1();
  // Half the spare space goes above the view: a window 1000 high gives (1000 - 768) / 2 = 116. In
  // a window 700 high the result would be -34, and the floor of 0 keeps the view's top edge
  // inside.
  viewer->SetTop(static_cast<int64_t>(std::max(0.0, static_cast<double>(Height() - viewer->Height()) / 2.0)));
  viewer->SetLeft(static_cast<int64_t>(std::max(0.0, static_cast<double>(Width() - viewer->Width()) / 2.0)));
}

void GameWindow::ResizeWindowToFillScreen() {
  // The mode changes first, because centring reads the window's size and the menu text reads
  // FullScreen().
  SetFullScreen(true);
  SetMenuBarVisible(true);
  CenterHTMLViewerInWindow();
  SetDisplayAsWindowMenuItemText();
}

void GameWindow::ResizeWindowTo768() {
  SetFullScreen(false);
  // Only the height is set; the width stays as leaving full screen left it.
  SetHeight(kViewHeight);
  CenterHTMLViewerInWindow();
  SetDisplayAsWindowMenuItemText();
}

void GameWindow::SetDisplayAsWindowMenuItemText() {
  // The text names the mode the command would switch to, not the present one.
  ViewDisplayAsWindow()->SetText(FullScreen() ? "Display as Window" : "Display Full Screen");
}

bool GameWindow::_ViewDisplayAsWindow_Action() {
  if (FullScreen())
    ResizeWindowTo768();
  else
    ResizeWindowToFillScreen();
  return true;
}

bool GameWindow::_ViewReload_Action() {
  // Straight to the web view: a reload is not logged.
  HTMLViewer1()->LoadURL(CurrentURL);
  return true;
}

void GameWindow::Event_EnableMenuItems() {
  // Reload stays disabled until a first document has begun, since CurrentURL is empty before that.
  ViewReload()->SetEnabled(CurrentURL != "");
  ViewDisplayAsWindow()->SetEnabled(true);
}

void GameWindow::Event_Open() { SetMenuBarVisible(true); }

void GameWindow::Event_Resizing() { CenterHTMLViewerInWindow(); }
