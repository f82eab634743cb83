/*
 * Drives real GameWindow objects through loads, reloads, display mode switches and failures. A
 * typical test opens a window on a page from the fixture's server, waits until IsFirstLoad turns
 * false, sends menu commands by name, and reads the outcome from the window, the menu bar, the log
 * and the server's hit counts. Loads finish asynchronously, so results are polled for with
 * WaitUntil, while Spin lets time pass where nothing is expected to change. Failures come from
 * addresses that cannot load or from raising the viewer's Error event directly, and OpenSheets
 * then finds the sheets they opened. Clearing log_ before a step limits the next log check to that
 * step.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QWebEngineView>
#include <QApplication>
#include <QTest>
#include <QScreen>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "tests/support/RefusedPort.h"
#include "app/GameWindow.h"
#include "app/MainMenuBar.h"
#include "app/NetworkErrorWindow.h"
#include "platform/framework/Application.h"
#include "platform/framework/Window.h"
#include "tests/app/ShellTestSupport.h"

namespace {

// Opens the window's own steps to the tests.
class ProbeWindow : public GameWindow {
 public:
  using GameWindow::CenterHTMLViewerInWindow;
  using GameWindow::HTMLViewer1_DocumentProgressChanged;

 private:
  // Window::New creates the object, so Window needs access to the private constructor. Tests
  // cannot construct a ProbeWindow directly.
  friend class Window;
  ProbeWindow() = default;
};

// Picks the network-error sheets out of all open windows by their dynamic type, in the order
// OpenWindows gives them. The returned pointers share ownership, so a test can still query a sheet
// after it has closed.
std::vector<std::shared_ptr<NetworkErrorWindow>> OpenSheets() {
  std::vector<std::shared_ptr<NetworkErrorWindow>> sheets;
  for (const auto& w : Window::OpenWindows())
    if (auto sheet = std::dynamic_pointer_cast<NetworkErrorWindow>(w)) sheets.push_back(sheet);
  return sheets;
}

// gtest builds a new fixture for each test, so each one starts with its own page server and does
// not inherit requests made by another.
class ContentWindow : public ShellTest {
 protected:
  // As the creators do: construct, Show, LoadURL.
  std::shared_ptr<ProbeWindow> Open(const std::string& url) {
    // Returns while the load is still under way. Callers wait for the state they need, usually
    // IsFirstLoad turning false, before checking anything that depends on the page.
    auto window = Window::New<ProbeWindow>();
    EXPECT_FALSE(window->NativeWidget()->isVisible()) << "the layout is invisible";
    window->Show();
    window->LoadURL(url);
    return window;
  }
  // Reads the caption from the shared menu bar rather than from the window's own item, so it shows
  // what the user would see there.
  std::string DisplayModeCaption() const { return MainMenuBar::Instance()->FindItem("ViewDisplayAsWindow")->Text(); }
  PageServer pages_;
};

TEST_F(ContentWindow, FirstLoadShowsProgressThenGoesFullScreen) {
  auto window = Window::New<ProbeWindow>();
  EXPECT_TRUE(window->IsFirstLoad);
  EXPECT_EQ(window->CurrentURL, "");
  // The layout is 20 taller than the 768 of the web view. Window mode later sets the height to
  // 768, which is how the tests tell the two states apart.
  EXPECT_EQ(window->Width(), 1236);
  EXPECT_EQ(window->Height(), 788);
  EXPECT_FALSE(window->ProgressBar1()->Visible());
  // The frame as laid out: minimize button only.
  Qt::WindowFlags flags = window->NativeWidget()->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  window->Show();
  // A slow page leaves a gap between the start of the load, seen when CurrentURL changes, and its
  // end. With a fast page the checks in between could run too late.
  window->LoadURL(pages_.URL("/slow"));

  // While the slow page loads: the bar shows, the window is not full screen.
  ASSERT_TRUE(WaitUntil([&] { return window->CurrentURL == pages_.URL("/slow"); }));
  EXPECT_TRUE(window->ProgressBar1()->Visible());
  EXPECT_FALSE(window->FullScreen());
  EXPECT_EQ(window->HTMLViewer1()->Height(), 768);

  // The checks below do not wait any further, so the bar must be hidden and the window full screen
  // by the time the flag is seen to be false.
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));
  EXPECT_FALSE(window->ProgressBar1()->Visible());
  EXPECT_TRUE(window->FullScreen());
  EXPECT_TRUE(window->NativeWidget()->windowState() & Qt::WindowFullScreen);
  EXPECT_TRUE(window->MenuBarVisible());
  // The caption names the mode the command would switch to, not the current one: in full screen it
  // offers the window, and in a window it offers full screen.
  EXPECT_EQ(DisplayModeCaption(), "Display as Window");
  EXPECT_EQ(window->HTMLViewer1()->Width(), 1236);
  EXPECT_EQ(window->HTMLViewer1()->Height(), 768);
  EXPECT_EQ(LogLines("Loading URL"), std::vector<std::string>{"Loading URL " + pages_.URL("/slow") + "."});
}

TEST_F(ContentWindow, ViewCommandSwitchesModesAndLaterLoadsKeepTheChoice) {
  auto window = Open(pages_.URL("/fast"));
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));

  EXPECT_TRUE(window->HandleMenuItem("ViewDisplayAsWindow"));
  EXPECT_FALSE(window->FullScreen());
  EXPECT_FALSE(window->NativeWidget()->windowState() & Qt::WindowFullScreen);
  // Not the 788 of the layout: leaving full screen sets the height to that of the web view.
  EXPECT_EQ(window->Height(), 768);
  EXPECT_EQ(DisplayModeCaption(), "Display Full Screen");

  // A reload and its completion leave window mode and the bar hidden.
  EXPECT_TRUE(window->HandleMenuItem("ViewReload"));
  // The first load counts as hit 1 and the reload as hit 2. The hit only shows that the request
  // arrived, so the pause after it gives the completion time to run and wrongly change the mode.
  ASSERT_TRUE(WaitUntil([&] { return pages_.Hits("/fast") == 2; }));
  Spin(300);
  EXPECT_FALSE(window->FullScreen());
  EXPECT_FALSE(window->ProgressBar1()->Visible());

  EXPECT_TRUE(window->HandleMenuItem("ViewDisplayAsWindow"));
  EXPECT_TRUE(window->FullScreen());
  EXPECT_EQ(DisplayModeCaption(), "Display as Window");
}

TEST_F(ContentWindow, LeavingFullScreenGivesBackTheFrameThenSetsTheHeight) {
  auto window = Window::New<ProbeWindow>();
  QWidget* top = window->NativeWidget();
  window->Show();
  // Under a window manager the frame settles after the window is mapped.
  ASSERT_TRUE(WaitUntil([&] { return top->isVisible() && top->windowHandle()->isExposed(); }));
  Spin(300);
  // Taken before the load, because the switch to full screen replaces this geometry and the test
  // needs it to compare with later.
  QRect before = top->geometry();
  window->LoadURL(pages_.URL("/fast"));
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));
  // The change of width is the sign that full screen has taken effect, so this needs a screen
  // whose width differs from the window's.
  ASSERT_TRUE(WaitUntil([&] { return top->geometry().width() != before.width(); }, 5000)) << "full screen";
  Spin(300);

  EXPECT_TRUE(window->HandleMenuItem("ViewDisplayAsWindow"));
  EXPECT_TRUE(WaitUntil([&] { return top->geometry().width() == before.width(); }, 5000));
  Spin(500);
  // Width and left edge must match the old geometry. The height may not, since it becomes 768, and
  // the vertical position is checked only through the screen bounds below.
  QRect after = top->geometry();
  EXPECT_FALSE(top->windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(after.width(), before.width());
  EXPECT_EQ(after.left(), before.left());
  EXPECT_EQ(window->Height(), 768);
  // The whole window, title bar included, lies on the screen (on a screen
  // smaller than the window, its top left corner).
  QRect screen = top->screen()->availableGeometry(), frame = top->frameGeometry();
  // A frame 1236 wide cannot lie inside a screen 800 wide, so in that case only the top left
  // corners are compared.
  bool fits = frame.width() <= screen.width() && frame.height() <= screen.height();
  EXPECT_TRUE(fits ? screen.contains(frame) : frame.topLeft() == screen.topLeft())
      << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on "
      << screen.width() << "x" << screen.height();
}

TEST_F(ContentWindow, ReloadIsEnabledOnceALoadBeganAndIsNotLogged) {
  auto window = Window::New<ProbeWindow>();
  window->Show();
  window->EnableMenuItems();
  EXPECT_FALSE(window->ViewReload()->Enabled());
  EXPECT_TRUE(window->ViewDisplayAsWindow()->Enabled());

  window->LoadURL(pages_.URL("/fast"));
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));
  // Asked for again so that the items reflect the state after the load and not the answer from the
  // earlier call.
  window->EnableMenuItems();
  EXPECT_TRUE(window->ViewReload()->Enabled());
  EXPECT_TRUE(window->ViewDisplayAsWindow()->Enabled());

  // Drops the line that LoadURL wrote, so that any line found below could only come from the
  // reload.
  log_.clear();
  // A height the window would not choose itself. Without it the later wait for 768 would succeed
  // at once and prove nothing.
  window->HTMLViewer1()->SetHeight(500);
  EXPECT_TRUE(window->HandleMenuItem("ViewReload"));
  ASSERT_TRUE(WaitUntil([&] { return pages_.Hits("/fast") == 2; }));
  EXPECT_TRUE(LogLines("Loading URL").empty());
  // Every load that begins restores the web view's height.
  ASSERT_TRUE(WaitUntil([&] { return window->HTMLViewer1()->Height() == 768; }));
}

TEST_F(ContentWindow, ReloadLoadsTheCurrentURLWithItsEncodedCharacters) {
  // The server counts hits by path and query as sent. If the reload decoded %20 or encoded it a
  // second time, the count under this exact string would stay at 1.
  std::string url = pages_.URL("/fast?q=a%20b");
  auto window = Open(url);
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));
  EXPECT_EQ(window->CurrentURL, url);
  EXPECT_TRUE(window->HandleMenuItem("ViewReload"));
  ASSERT_TRUE(WaitUntil([&] { return pages_.Hits("/fast?q=a%20b") == 2; }));
  // A failure would show up late, so the check for sheets has to allow it some time.
  Spin(200);
  EXPECT_TRUE(OpenSheets().empty());
}

TEST_F(ContentWindow, EditCommandsGoToTheWebViewAndUndoToNoOne) {
  auto window = Open(pages_.URL("/fast"));
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));
  auto* viewer = window->HTMLViewer1();
  for (const char* item : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
    EXPECT_TRUE(viewer->HasMenuHandler(item)) << item;
  // Chosen in the window, Select All and Copy act on the page: its text
  // reaches the clipboard.
  window->NativeWidget()->activateWindow();
  // Edit commands go to the focused control. Qt gives keyboard focus only within the active
  // window, which is why the window is activated first.
  viewer->View()->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return window->FocusedControl() == viewer; }, 5000));
  // Emptied so that the text found later must come from this Copy.
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(window->HandleMenuItem("EditSelectAll"));
  // The page handles Select All asynchronously. Copying before the selection exists would leave
  // the clipboard empty.
  ASSERT_TRUE(WaitUntil([&] { return viewer->View()->hasSelection(); }, 5000));
  EXPECT_TRUE(window->HandleMenuItem("EditCopy"));
  EXPECT_TRUE(WaitUntil([] { return QGuiApplication::clipboard()->text().contains("Fast page"); }, 5000));
  // Nobody takes Undo: it does nothing and its item is disabled.
  EXPECT_FALSE(window->HandleMenuItem("EditUndo"));
  window->EnableMenuItems();
  EXPECT_FALSE(window->EditUndo()->Enabled());
  EXPECT_TRUE(window->EditCopy()->Enabled());
}

TEST_F(ContentWindow, NavigationInsideThePageBecomesTheCurrentURL) {
  // The page at /link moves on to /second by itself; the test takes no step to follow the link.
  auto window = Open(pages_.URL("/link"));
  ASSERT_TRUE(WaitUntil([&] { return window->CurrentURL == pages_.URL("/second"); }));
  // The load has only begun: a reload now could replace it before its
  // request goes out.
  ASSERT_TRUE(WaitUntil([&] { return pages_.Hits("/second") == 1; }));
  log_.clear();
  window->HandleMenuItem("ViewReload");
  ASSERT_TRUE(WaitUntil([&] { return pages_.Hits("/second") == 2; }));
  // Together with the second hit on /second, this shows that Reload uses the address the page
  // moved to, not the one given to Open.
  EXPECT_EQ(pages_.Hits("/link"), 1);
}

TEST_F(ContentWindow, FailedLoadOpensASheetWhoseTryAgainLoadsTheCurrentURL) {
  std::string refused = "http://127.0.0.1:" + std::to_string(test_support::RefusedPort()) + "/";
  auto window = Open(refused);
  ASSERT_TRUE(WaitUntil([] { return OpenSheets().size() == 1; }));
  auto sheet = OpenSheets().front();
  // A failed load does not count as the first load, so the flag stays set and the switch to full
  // screen does not happen.
  EXPECT_TRUE(window->IsFirstLoad);
  EXPECT_FALSE(window->FullScreen());
  // The title the window system shows, not only the one stored.
  EXPECT_EQ(sheet->NativeWidget()->windowHandle()->title().toStdString(), "Network Error");
  EXPECT_EQ(window->NativeWidget()->windowHandle()->title().toStdString(), "Quorv Lumetra");
  EXPECT_EQ(sheet->ErrorText()->Text(), "Oops! A network error occurred. Please try again.");
  EXPECT_TRUE(sheet->TryAgainButton()->Default());
  EXPECT_TRUE(sheet->NativeWidget()->isVisible());

  // The sheet closes first, then the window logs and loads again: a second
  // failure opens a new sheet.
  log_.clear();
  // CurrentURL is filled only once a load has begun. Whether a refused connection gets that far is
  // left open here, so the expected address falls back to the requested one.
  std::string current = window->CurrentURL.empty() ? refused : window->CurrentURL;
  bool closed_before_log = false;
  // Runs during the close and notes whether the log is still empty at that moment. A load started
  // before the close would already have written its line.
  sheet->Closed.AddHandler([&](Window&) { closed_before_log = LogLines("Loading URL").empty(); });
  sheet->TryAgainButton()->Push();
  EXPECT_FALSE(sheet->IsOpen());
  EXPECT_TRUE(closed_before_log);
  EXPECT_EQ(LogLines("Loading URL"), std::vector<std::string>{"Loading URL " + current + "."});
  ASSERT_TRUE(WaitUntil([] { return OpenSheets().size() == 1; }));
  // The old sheet is still held by this test, so a new one cannot reuse its address and the
  // comparison is reliable.
  EXPECT_NE(OpenSheets().front(), sheet);
}

TEST_F(ContentWindow, SheetsStackAndEachTryAgainLoadsOnce) {
  auto window = Open(pages_.URL("/fast"));
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));
  // Two failures before the user reacts: two sheets.
  window->HTMLViewer1()->Error.Raise(*window->HTMLViewer1(), -1, "first");
  // Raising the event directly opens the sheet before the call returns, so no waiting is needed.
  window->HTMLViewer1()->Error.Raise(*window->HTMLViewer1(), -2, "second");
  auto sheets = OpenSheets();
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_NE(sheets[0]->TryAgainButton(), sheets[1]->TryAgainButton());

  log_.clear();
  sheets[1]->TryAgainButton()->Push();
  sheets[0]->TryAgainButton()->Push();
  EXPECT_EQ(LogLines("Loading URL"), std::vector<std::string>(2, "Loading URL " + pages_.URL("/fast") + "."));
  // The first load gave one hit and two retries follow, but the second can replace the first
  // before its request goes out. The total may therefore be 2 or 3.
  ASSERT_TRUE(WaitUntil([&] { return pages_.Hits("/fast") >= 2; }));
  Spin(300);
  // Since the total is not fixed, the settled number serves as the baseline for the check that
  // nothing more is loaded.
  int hits = pages_.Hits("/fast");

  // Closing a sheet any other way loads nothing.
  window->HTMLViewer1()->Error.Raise(*window->HTMLViewer1(), -1, "third");
  ASSERT_EQ(OpenSheets().size(), 1u);
  log_.clear();
  OpenSheets().front()->Close();
  Spin(200);
  EXPECT_TRUE(LogLines("Loading URL").empty());
  EXPECT_EQ(pages_.Hits("/fast"), hits);
}

TEST_F(ContentWindow, QuitWorksOverTheSheetAndTheWebViewHasTheFocusAfterIt) {
  auto window = Open(pages_.URL("/fast"));
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));
  struct Case {
    const char* what;
    bool focused_before;
  } cases[] = {{"the page had the focus", true}, {"no control had the focus", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window->NativeWidget()->activateWindow();
    if (c.focused_before) {
      window->HTMLViewer1()->View()->setFocus();
      ASSERT_TRUE(WaitUntil([&] { return window->FocusedControl() == window->HTMLViewer1(); }, 5000));
    } else {
      // Puts the focus on the top-level widget itself, which leaves no control focused.
      window->NativeWidget()->setFocus();
    }
    window->HTMLViewer1()->Error.Raise(*window->HTMLViewer1(), -1, "failed");
    ASSERT_EQ(OpenSheets().size(), 1u);
    auto sheet = OpenSheets().front();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == sheet->NativeWidget(); }, 5000));

    // Ctrl+Q in the sheet chooses Quit.
    Framework::ResetRequestedExitCode();
    // The key goes to a control inside the sheet, so Quit has to work from there. The exit code is
    // reset before, so that the 0 must come from this key, and after, so that the request does not
    // carry over.
    QTest::keyClick(sheet->TryAgainButton()->NativeWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(Framework::RequestedExitCode(), 0);
    Framework::ResetRequestedExitCode();

    // Once it closes, the page takes the Edit commands without a click.
    sheet->Close();
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == window->NativeWidget(); }, 5000));
    // Holds for both cases: the web view gets the focus even if no control had it when the sheet
    // opened.
    EXPECT_TRUE(WaitUntil([&] { return window->FocusedControl() == window->HTMLViewer1(); }, 5000));
    window->EnableMenuItems();
    EXPECT_TRUE(window->EditSelectAll()->Enabled());
    EXPECT_TRUE(window->EditCopy()->Enabled());
  }
}

TEST_F(ContentWindow, TryAgainBeforeAnyLoadBeganRetriesTheRequestedURL) {
  // Refused by the web view itself: no load begins, so CurrentURL stays empty.
  auto window = Open("word");
  ASSERT_TRUE(WaitUntil([] { return OpenSheets().size() == 1; }));
  EXPECT_EQ(window->CurrentURL, "");
  log_.clear();
  OpenSheets().front()->TryAgainButton()->Push();
  // With CurrentURL empty, the retry falls back to the string last passed to LoadURL.
  EXPECT_EQ(LogLines("Loading URL"), std::vector<std::string>{"Loading URL word."});
  ASSERT_TRUE(WaitUntil([] { return OpenSheets().size() == 1; }));
}

TEST_F(ContentWindow, LogLineLeavesOutQueryFragmentAndUserInfo) {
  std::string with_secrets = pages_.URL("/fast?token=abc#play");
  with_secrets.insert(with_secrets.find("127.0.0.1"), "device:secret@");
  auto window = Open(with_secrets);
  EXPECT_EQ(LogLines("Loading URL"), std::vector<std::string>{"Loading URL " + pages_.URL("/fast") + "."});
  struct Case {
    std::string url, logged;
  } cases[] = {
      {"", ""},
      {"word", "word"},
      {"https://play.example.test/d/7", "https://play.example.test/d/7"},
      {"https://play.example.test/d/7?token=s3cret", "https://play.example.test/d/7"},
      {"https://play.example.test/#frag", "https://play.example.test/"},
      {"https://a:b@play.example.test/x", "https://play.example.test/x"},
      {"https://a@b@play.example.test", "https://play.example.test"},
      {"https://play.example.test/mail@home?x=1", "https://play.example.test/mail@home"},
      {"https://tok?en@play.example.test/", "https://tok"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      // Control characters and line separators are shown escaped, bad bytes as U+FFFD.
      {"https://a.test/x\ny\r\tz\x7f", "https://a.test/x\\x0Ay\\x0D\\x09z\\x7F"},
      {std::string("https://a.test/\0b", 17), "https://a.test/\\x00b"},
      {"https://a.test/\xC2\x85\xE2\x80\xA8\xE2\x80\xA9|\xC3\xA9", "https://a.test/\\u0085\\u2028\\u2029|\xC3\xA9"},
      {"https://a.test/\xFF\x1B[2J", "https://a.test/\xEF\xBF\xBD\\x1B[2J"},
  };
  // PrintToString escapes control characters, so a failing case stays readable in the test output.
  for (const auto& c : cases) EXPECT_EQ(LoggableURL(c.url), c.logged) << ::testing::PrintToString(c.url);
}

TEST_F(ContentWindow, ProgressFollowsThePercentageScaledToTheMaximum) {
  auto window = Window::New<ProbeWindow>();
  auto* viewer = window->HTMLViewer1();
  struct Case {
    int64_t maximum, percent, value;
  } cases[] = {{100, 0, 0}, {100, 57, 57}, {100, 100, 100}, {7, 50, 3}, {7, 100, 7}};
  // The expected value is maximum * percent / 100 rounded down: 7 * 50 / 100 is 3.5 and gives 3.
  // The maximum is set first because the handler scales to it.
  for (const auto& c : cases) {
    window->ProgressBar1()->SetMaximum(c.maximum);
    window->HTMLViewer1_DocumentProgressChanged(*viewer, "", c.percent);
    EXPECT_EQ(window->ProgressBar1()->Value(), c.value) << c.maximum << " " << c.percent;
  }
}

TEST_F(ContentWindow, WebViewIsCentredAndNeverPushedOffTheWindow) {
  auto window = Window::New<ProbeWindow>();
  window->Show();
  struct Case {
    int64_t width, height, left, top;
  } cases[] = {{1236, 788, 0, 10}, {1920, 1080, 342, 156}, {1236, 768, 0, 0}, {1000, 700, 0, 0}, {1237, 789, 0, 10}};
  // Each offset is half the spare room, rounded down and never below zero. For 1920x1080 that is
  // (1920 - 1236) / 2 = 342 and (1080 - 768) / 2 = 156; a width of 1237 leaves 1 and gives 0; a
  // width of 1000 would give -118 and is held at 0.
  for (const auto& c : cases) {
    window->SetWidth(c.width);
    window->SetHeight(c.height);
    window->CenterHTMLViewerInWindow();
    EXPECT_EQ(window->HTMLViewer1()->Left(), c.left) << c.width << "x" << c.height;
    EXPECT_EQ(window->HTMLViewer1()->Top(), c.top) << c.width << "x" << c.height;
    // The view keeps its size even in a smaller window, which cuts it off at the right and bottom
    // instead of shrinking it.
    EXPECT_EQ(window->HTMLViewer1()->Width(), 1236);
    EXPECT_EQ(window->HTMLViewer1()->Height(), 768);
  }
}

// Pictures of the content window and the network-error sheet for a person
// to look at, written to $LUMETRA_SCREENSHOT_DIR; run by hand:
//   shell_tests --gtest_also_run_disabled_tests --gtest_filter='*Screenshots'
TEST_F(ContentWindow, DISABLED_Screenshots) {
  const char* dir = getenv("LUMETRA_SCREENSHOT_DIR");
  ASSERT_NE(dir, nullptr);
  ASSERT_TRUE(QDir().mkpath(dir)) << dir;
  // The platform name goes into each file name, so runs on different platforms can share a folder
  // without overwriting each other.
  std::string prefix = std::string(dir) + "/" + QGuiApplication::platformName().toStdString() + "-";
  auto shoot = [&](QWidget* widget, const std::string& name) {
    Spin(1500);
    QPixmap picture = QGuiApplication::platformName() == "offscreen"
                          ? widget->grab()
                          : widget->screen()->grabWindow(0);  // the whole screen, frames included
    EXPECT_TRUE(picture.save(QString::fromStdString(prefix + name + ".png")));
  };
  auto window = Open(pages_.URL("/fast"));
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));
  shoot(window->NativeWidget(), "content-full-screen");
  window->HandleMenuItem("ViewDisplayAsWindow");
  shoot(window->NativeWidget(), "content-window");
  window->HTMLViewer1()->Error.Raise(*window->HTMLViewer1(), -1, "failed");
  ASSERT_EQ(OpenSheets().size(), 1u);
  shoot(OpenSheets().front()->NativeWidget(), "network-error-sheet");
  // Offscreen, each grab holds a single widget, so the sheet has to be painted over its window by
  // hand.
  if (QGuiApplication::platformName() == "offscreen") {
    // The sheet over its window, as composed on screen.
    QPixmap both = window->NativeWidget()->grab();
    QPainter painter(&both);
    QWidget* sheet = OpenSheets().front()->NativeWidget();
    // The difference of the two positions turns screen coordinates into window ones: a sheet at
    // 300,150 over a window at 100,50 is drawn at 200,100.
    painter.drawPixmap(sheet->geometry().topLeft() - window->NativeWidget()->geometry().topLeft(), sheet->grab());
    // Painting must be finished before the pixmap is saved.
    painter.end();
    EXPECT_TRUE(both.save(QString::fromStdString(prefix + "network-error-over-window.png")));
  }
}

}  // namespace
