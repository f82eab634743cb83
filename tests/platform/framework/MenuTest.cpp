// Menus: finding items, the Qt bars built from the model, the handler
// chain, automatic enabling, shortcuts and the quit item.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "FrameworkTestSupport.h"
#include "platform/framework/Application.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/Menu.h"
#include "platform/framework/NativeMenu.h"
#include "platform/framework/Window.h"

namespace {

// Add and MakeBar build one small menu model by hand, and the fixture hands it to a registered
// application so that each test starts from the same File, Edit and View menus. Tests open windows
// over that bar, then act either on the model (Trigger, SetText, SetEnabled) or on the Qt actions
// made from it, and check that the other side follows. Handlers added to a control, the window or
// the application record who was asked. The requested exit code is state shared between tests, so
// the fixture resets it before each one.
template <class T = MenuItem>
MenuItem* Add(MenuItem& parent, const std::string& name, const std::string& text, const std::string& key = "") {
  auto item = std::make_unique<T>();
  item->SetName(name);
  item->SetAutoEnable(true);
  item->SetText(text);
  item->SetVisible(true);
  // A separator is an item whose text is "-"; it gets no shortcut, not even an empty one.
  if (text != "-") item->SetKeyboardShortcut(key);
  // Taken before the move, because the unique_ptr is null afterwards. The parent owns the item
  // from then on, so the returned pointer must not be deleted by the caller.
  MenuItem* raw = item.get();
  parent.Append(std::move(item));
  return raw;
}

// File: Quit; Edit: Cut, -, Copy, About (application menu); View: Reload.
std::unique_ptr<MenuBar> MakeBar() {
  auto bar = std::make_unique<MenuBar>();
  MenuItem* file = Add(*bar, "FileMenu", "&File");
  Add<QuitMenuItem>(*file, "FileQuit", "&Quit", "Cmd+Q");
  MenuItem* edit = Add(*bar, "EditMenu", "&Edit");
  Add(*edit, "EditCut", "Cu&t", "Cmd+X");
  Add(*edit, "EditSeparator1", "-");
  Add(*edit, "EditCopy", "&Copy", "Cmd+C");
  // Placed in Edit on purpose: the tests expect it to show in the application menu and to be
  // missing from the Edit menu that Qt displays.
  Add<ApplicationMenuItem>(*edit, "EditAbout", "About Quorv Lumetra");
  // The trailing space is part of the text, and the expected Qt titles carry it too, so it must
  // not be trimmed on the way.
  MenuItem* view = Add(*bar, "ViewMenu", "View ");
  Add(*view, "ViewReload", "Reload", "Cmd+R");
  return bar;
}

// Lets a test supply the window's own enabling step as a lambda, instead of needing a new subclass
// for each case.
class TestWindow : public Window {
 public:
  TestWindow() : Window("FrameworkTestWindow") {}
  std::function<void()> on_enable;

 protected:
  void Event_EnableMenuItems() override {
    // Calling an empty std::function throws, and most tests leave the hook unset.
    if (on_enable) on_enable();
  }
};

class TestApp : public Application {};

// Reduces a menu or bar to what a user would see: hidden actions are dropped and separators become
// "-", the same notation the model uses.
std::vector<QString> Titles(const QList<QAction*>& actions) {
  std::vector<QString> out;
  for (QAction* a : actions)
    if (a->isVisible()) out.push_back(a->isSeparator() ? QString("-") : a->text());
  return out;
}

// Searches all descendants and compares the whole text, "&" included, so "&Copy" matches and
// "Copy" does not. Hidden and disabled actions are found as well; the tests rely on this to check
// such an action's state. Returns null when nothing matches.
QAction* FindAction(QWidget* top, const QString& text) {
  for (QAction* a : top->findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Register();
    bar = MakeBar();
    app.SetMenuBar(bar.get());
    // The code outlives a test. Without the reset, a 0 left by an earlier quit would fail the
    // checks that expect -1, which stands for no request.
    Framework::ResetRequestedExitCode();
  }
  void TearDown() override {
    // Loops over a copy, since closing a window may change the list of open ones; the copied
    // shared_ptrs also keep each window alive through its own Close.
    for (auto w : std::vector<std::shared_ptr<Window>>(Window::OpenWindows())) w->Close();
    Pump(20);
    // The application was given a plain pointer. Members are destroyed in reverse order, bar
    // before app, so the pointer has to be cleared while the bar still exists.
    app.SetMenuBar(nullptr);
  }
  TestApp app;
  std::unique_ptr<MenuBar> bar;
};

TEST_F(MenuTest, ItemsAreFoundByName) {
  EXPECT_EQ(bar->Count(), 3u);
  EXPECT_EQ(bar->Child("EditMenu")->Text(), "&Edit");
  EXPECT_EQ(bar->Child("EditCut"), nullptr) << "Child looks at direct children only";
  // FindItem searches below the direct children, which is why it finds the item that Child just
  // missed.
  MenuItem* cut = bar->FindItem("EditCut");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->Parent(), bar->Child("EditMenu"));
  EXPECT_EQ(cut->KeyboardShortcut(), "Cmd+X");
  EXPECT_TRUE(bar->FindItem("FileQuit")->IsQuitMenuItem());
  EXPECT_TRUE(bar->FindItem("EditAbout")->IsApplicationMenuItem());
  EXPECT_EQ(bar->FindItem("Nothing"), nullptr);
  // Edit holds four items, so index 9 is past the end: the answer is null, not an exception.
  EXPECT_EQ(bar->Child("EditMenu")->Item(9), nullptr);
}

TEST_F(MenuTest, EachWindowShowsTheSharedBarWithTheApplicationMenu) {
  auto own = Window::New<TestWindow>();
  own->SetMenuBar(bar.get());
  auto borrowing = Window::New<TestWindow>();  // no bar of its own: the application's
  for (auto& w : {own, borrowing}) {
    auto* qbar = w->NativeWidget()->findChild<QMenuBar*>();
    ASSERT_NE(qbar, nullptr);
    // The File menu held only the quit item, which moved: it does not show.
    std::vector<QString> menus = {"Quorv Lumetra", "&Edit", "View "};
    EXPECT_EQ(Titles(qbar->actions()), menus);
    QMenu* app_menu = qbar->actions().at(0)->menu();
    std::vector<QString> app_items = {"About Quorv Lumetra", "-", "&Quit"};
    EXPECT_EQ(Titles(app_menu->actions()), app_items);
    // Index 2, not 1: the emptied File menu keeps its place among the actions and is only hidden,
    // so positions here differ from those in the list of visible titles.
    QMenu* edit = qbar->actions().at(2)->menu();
    std::vector<QString> edit_items = {"Cu&t", "-", "&Copy"};
    EXPECT_EQ(Titles(edit->actions()), edit_items);
    EXPECT_EQ(edit->actions().at(0)->shortcut(), QKeySequence("Ctrl+X"));
  }
  // A caption rewritten on the model shows everywhere.
  bar->FindItem("ViewReload")->SetText("Reload Page");
  // Hiding keeps the Qt action in place, so the check below can still find it and must ask
  // isVisible.
  bar->FindItem("EditCopy")->SetVisible(false);
  for (auto& w : {own, borrowing}) {
    // No Pump comes before these checks: changes of text and visibility have to reach the existing
    // actions at once, in both windows. Only an added item, further down, waits for a rebuild.
    EXPECT_NE(FindAction(w->NativeWidget(), "Reload Page"), nullptr);
    EXPECT_EQ(FindAction(w->NativeWidget(), "Reload"), nullptr);
    EXPECT_FALSE(FindAction(w->NativeWidget(), "&Copy")->isVisible());
  }
  // Items appended later appear after the bars are rebuilt.
  Add(*bar->Child("ViewMenu"), "ViewZoom", "Zoom");
  Pump(20);
  EXPECT_NE(FindAction(own->NativeWidget(), "Zoom"), nullptr);
  EXPECT_NE(FindAction(borrowing->NativeWidget(), "Zoom"), nullptr);
}

TEST_F(MenuTest, ChosenItemsRunTheChainFocusedControlWindowApplication) {
  auto w = Window::New<TestWindow>();
  w->SetMenuBar(bar.get());
  auto* button = w->Control<PushButton>("OKButton");
  std::vector<std::string> calls;
  // Captured by reference, so each row below changes what the handlers answer without registering
  // them again.
  bool control_takes = true, window_takes = true, app_takes = true;
  button->AddMenuHandler("EditCut", [&] { calls.push_back("control"); return control_takes; });
  w->AddMenuHandler("EditCut", [&] { calls.push_back("window"); return window_takes; });
  app.AddMenuHandler("EditCut", [&] { calls.push_back("app"); return app_takes; });

  // The first flag says whether the button has the focus, the next three what each handler
  // returns. In the second row the control runs and declines, the window runs and takes the item,
  // and the application is not asked: calls are control and window, and handled is true. If all
  // three decline, all have run but handled is false.
  struct Case {
    bool focused, control, window, app;
    std::vector<std::string> calls;
    bool handled;
  } cases[] = {
      {true, true, true, true, {"control"}, true},
      {true, false, true, true, {"control", "window"}, true},
      {true, false, false, true, {"control", "window", "app"}, true},
      {true, false, false, false, {"control", "window", "app"}, false},
      {false, true, true, true, {"window"}, true},
      {false, true, false, true, {"window", "app"}, true},
  };
  for (auto& c : cases) {
    calls.clear();
    control_takes = c.control;
    window_takes = c.window;
    app_takes = c.app;
    if (c.focused)
      button->NativeWidget()->setFocus();
    else
      w->ContentWidget()->setFocus();
    // Confirms that the focus really moved; otherwise a row could pass or fail for the wrong
    // reason.
    EXPECT_EQ(w->FocusedControl() == button, c.focused);
    EXPECT_EQ(w->HandleMenuItem("EditCut"), c.handled);
    EXPECT_EQ(calls, c.calls);
  }

  // Choosing the Qt action runs the same chain, through the barrier.
  button->NativeWidget()->setFocus();
  calls.clear();
  control_takes = true;
  FindAction(w->NativeWidget(), "Cu&t")->trigger();
  EXPECT_EQ(calls, std::vector<std::string>{"control"});

  // Trigger on the model goes to the frontmost window, else the application.
  calls.clear();
  bar->FindItem("EditCut")->Trigger();
  EXPECT_EQ(calls, std::vector<std::string>{"control"});
  // With the window gone, its handler and its button's drop out of the chain, and the same Trigger
  // reaches the application alone.
  w->Close();
  calls.clear();
  bar->FindItem("EditCut")->Trigger();
  EXPECT_EQ(calls, std::vector<std::string>{"app"});
}

TEST_F(MenuTest, AutoEnableFollowsTheHandlersThenTheWindowAdjusts) {
  auto w = Window::New<TestWindow>();
  w->SetMenuBar(bar.get());
  MenuItem* cut = bar->FindItem("EditCut");
  MenuItem* copy = bar->FindItem("EditCopy");
  MenuItem* reload = bar->FindItem("ViewReload");
  MenuItem* about = bar->FindItem("EditAbout");
  MenuItem* quit = bar->FindItem("FileQuit");
  copy->SetAutoEnable(false);
  copy->SetEnabled(false);
  // A handler on the application is enough: the pass run by the window below must look along the
  // whole chain to enable About.
  app.AddMenuHandler("EditAbout", [] { return true; });
  w->AddMenuHandler("ViewReload", [] { return true; });
  bool window_enables_cut = false;
  // Runs after the automatic pass. Reload has a handler and would be enabled, so finding it
  // disabled shows that the hook came later.
  w->on_enable = [&] {
    if (window_enables_cut) cut->SetEnabled(true);
    reload->SetEnabled(false);
  };

  w->EnableMenuItems();
  EXPECT_FALSE(cut->Enabled()) << "no handler anywhere";
  EXPECT_FALSE(copy->Enabled()) << "not automatic: left as set";
  EXPECT_FALSE(reload->Enabled()) << "the window's own enabling has the last word";
  EXPECT_TRUE(about->Enabled());
  // Quit has no handler in this test and is enabled all the same, unlike Cut.
  EXPECT_TRUE(quit->Enabled());

  // Opening a menu runs the enabling; the Qt actions follow the model.
  window_enables_cut = true;
  // The new hook no longer disables Reload, so the next pass is free to enable it again through
  // its handler.
  w->on_enable = [&] { cut->SetEnabled(true); };
  QAction* qcut = FindAction(w->NativeWidget(), "Cu&t");
  EXPECT_FALSE(qcut->isEnabled());
  // Emits the signal Qt sends before a menu pops up, without opening one, and only for the menu
  // that holds Cut.
  for (QMenu* m : w->NativeWidget()->findChildren<QMenu*>())
    if (m->actions().contains(qcut)) emit m->aboutToShow();
  EXPECT_TRUE(cut->Enabled());
  EXPECT_TRUE(qcut->isEnabled());
  // Reload sits in View although Edit was the menu opened, so one opening refreshes items across
  // the bar.
  EXPECT_TRUE(reload->Enabled());
}

TEST_F(MenuTest, ShortcutsUseCtrlForCmdAndWorkWithFreshEnabling) {
  // In "Cmd++" the first plus separates and the second is the key itself, so cutting the text at
  // every plus would lose the key. An empty text must give an empty sequence.
  struct Case {
    const char* text;
    QKeySequence keys;
  } cases[] = {
      {"Cmd+Q", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"Cmd+Shift+Z", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
      {"Option+X", QKeySequence(Qt::ALT | Qt::Key_X)},
      {"Cmd++", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
      {"", QKeySequence()},
  };
  for (auto& c : cases) EXPECT_EQ(ShortcutFor(c.text), c.keys) << c.text;

  auto w = Window::New<TestWindow>();
  w->SetMenuBar(bar.get());
  w->NativeWidget()->activateWindow();
  // Qt matches shortcuts against the active window, so the key press below would prove nothing
  // before this holds.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->NativeWidget()));
  w->Control<PushButton>("OKButton")->NativeWidget()->setFocus();
  w->EnableMenuItems();  // no handler yet: Reload is disabled
  ASSERT_FALSE(bar->FindItem("ViewReload")->Enabled());
  int reloads = 0;
  // Added after the enabling pass, so Reload is still disabled when the key goes down. Qt skips
  // the shortcut of a disabled action; the handler can run only if the key press itself brings a
  // new pass.
  w->AddMenuHandler("ViewReload", [&] { ++reloads; return true; });
  QTest::keyClick(w->Control<PushButton>("OKButton")->NativeWidget(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(reloads, 1) << "enabling runs before the shortcut is looked up";
}

TEST_F(MenuTest, TheQuitItemQuitsUnlessAHandlerTakesIt) {
  auto w = Window::New<TestWindow>();
  w->SetMenuBar(bar.get());
  QAction* quit = FindAction(w->NativeWidget(), "&Quit");
  ASSERT_NE(quit, nullptr);
  bool take = true;
  // With take true the item is handled and no exit is requested, so the code stays -1. With take
  // false the item falls through to its own action, which requests exit code 0.
  app.AddMenuHandler("FileQuit", [&] { return take; });
  quit->trigger();
  EXPECT_EQ(Framework::RequestedExitCode(), -1);
  take = false;
  quit->trigger();
  EXPECT_EQ(Framework::RequestedExitCode(), 0);
}

TEST_F(MenuTest, QuitWorksOverASheetAndNothingElseOfTheWindowUnderIt) {
  class Sheet : public Window {
   public:
    explicit Sheet(Window* parent) : Window("FrameworkTestSheet") { SetSheetParent(parent); }
  };
  auto w = Window::New<TestWindow>();
  w->SetMenuBar(bar.get());
  int reloads = 0, pushes = 0;
  w->AddMenuHandler("ViewReload", [&] { ++reloads; return true; });
  w->Control<PushButton>("OKButton")->Action.AddHandler([&](PushButton&) { ++pushes; });
  auto sheet = Window::New<Sheet>(w.get());
  sheet->NativeWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->NativeWidget()));
  QWidget* done = sheet->Control<PushButton>("DoneButton")->NativeWidget();

  // The shortcut, pressed in the sheet.
  QTest::keyClick(done, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Framework::RequestedExitCode(), 0);
  // Clears the 0 just seen, so that the next check can pass only through a new request.
  Framework::ResetRequestedExitCode();

  // The item, chosen with the mouse in the window's application menu.
  auto* qbar = w->NativeWidget()->findChild<QMenuBar*>();
  ASSERT_NE(qbar, nullptr);
  QAction* app_menu = qbar->actions().at(0);
  ASSERT_NE(app_menu->menu(), nullptr);
  // A real click, not trigger(), because the point is whether the bar still accepts the mouse
  // while a sheet covers its window.
  QTest::mouseClick(qbar, Qt::LeftButton, {}, qbar->actionGeometry(app_menu).center());
  ASSERT_TRUE(WaitFor([&] { return app_menu->menu()->isVisible(); }, 3000)) << "the application menu opens";
  QAction* quit = FindAction(w->NativeWidget(), "&Quit");
  ASSERT_NE(quit, nullptr);
  QTest::mouseClick(app_menu->menu(), Qt::LeftButton, {}, app_menu->menu()->actionGeometry(quit).center());
  EXPECT_EQ(Framework::RequestedExitCode(), 0);
  Framework::ResetRequestedExitCode();
  // An open popup would take the mouse and key input meant for the widgets below.
  app_menu->menu()->hide();

  // Nothing else of the window under the sheet: its other menus, its
  // controls, its shortcuts.
  for (QAction* menu : qbar->actions()) {
    // The application menu is exempt because it holds Quit, and the hidden File menu says nothing
    // to the user.
    if (menu != app_menu && menu->isVisible()) {
      EXPECT_FALSE(menu->isEnabled()) << menu->text().toStdString();
    }
  }
  // Three ways in are tried: a click on the covered button, the shortcut sent to the covered
  // window, and the same shortcut pressed in the sheet. Both counters must still be 0 after them.
  QTest::mouseClick(w->Control<PushButton>("OKButton")->NativeWidget(), Qt::LeftButton);
  QTest::keyClick(w->Control<PushButton>("OKButton")->NativeWidget(), Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(done, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(pushes, 0);
  EXPECT_EQ(reloads, 0);

  // Once the sheet has closed, the window is whole again.
  sheet->Close();
  Pump(20);
  for (QAction* menu : qbar->actions()) {
    if (menu->isVisible()) {
      EXPECT_TRUE(menu->isEnabled()) << menu->text().toStdString();
    }
  }
  // A window manager settles the focus after the sheet has gone.
  Pump(300);
  w->NativeWidget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->NativeWidget()));
  QTest::keyClick(w->Control<PushButton>("OKButton")->NativeWidget(), Qt::Key_R, Qt::ControlModifier);
  // Exactly 1: the earlier presses were dropped, not kept back and delivered once the sheet
  // closed.
  EXPECT_EQ(reloads, 1);
  QTest::keyClick(w->Control<PushButton>("OKButton")->NativeWidget(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Framework::RequestedExitCode(), 0);
}

TEST_F(MenuTest, APlatformWindowTakesTheQuitShortcutAsTheWindowBehindIt) {
  auto w = Window::New<TestWindow>();
  w->SetMenuBar(bar.get());
  bool take = false;
  // Registered on the window, not the application, so that the second key press can show whose
  // chain the panel's shortcut runs through.
  w->AddMenuHandler("FileQuit", [&] { return take; });
  // A panel of the platform's own, no framework window, its button focused.
  QDialog panel;
  auto* close = new QPushButton("Close", &panel);
  // The panel has no menu bar to supply the shortcut, so it must be given it explicitly.
  TakeQuitShortcut(&panel);
  panel.show();
  panel.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  close->setFocus();

  QTest::keyClick(close, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Framework::RequestedExitCode(), 0);
  Framework::ResetRequestedExitCode();
  // The quit item runs in the window's chain: a handler there takes it.
  take = true;
  QTest::keyClick(close, Qt::Key_Q, Qt::ControlModifier);
  // Still -1 after the reset: the window's handler was asked and took the item, although the key
  // was pressed in the panel.
  EXPECT_EQ(Framework::RequestedExitCode(), -1);
}

}  // namespace
