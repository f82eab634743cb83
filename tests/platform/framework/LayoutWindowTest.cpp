// Windows built from layout records: properties, controls, locks, closing,
// sheets, keys, full screen and the menu-bar area.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "FrameworkTestSupport.h"
#include "platform/framework/Application.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Window.h"

namespace {

// Window built from the FrameworkTestWindow layout that records what the framework calls on it.
// Tests read the recorded order and counts instead of hooking each event themselves.
class TestWindow : public Window {
 public:
  TestWindow() : Window("FrameworkTestWindow") {}
  std::vector<std::string> order;
  int resizing = 0;
  int closes = 0;
  // Points at a flag owned by the test, which must outlive the window because the destructor
  // writes through it. Null means nobody is watching.
  bool* destroyed = nullptr;
  ~TestWindow() override {
    if (destroyed) *destroyed = true;
  }

 protected:
  void CreateControls() override {
    // The base call comes first because it fills Controls(); before it there would be nothing to
    // attach to. Attaching here is early enough to catch the controls' own Open events, which are
    // raised later. The name is copied into each handler because the loop variable is gone by the
    // time the handler runs.
    Window::CreateControls();
    for (auto& c : Controls()) {
      std::string name = c->Name();
      c->Open.AddHandler([this, name](::Control&) { order.push_back("open " + name); });
    }
  }
  void Event_Open() override { order.push_back("window open"); }
  void Event_Resizing() override { ++resizing; }
  void Event_Close() override { ++closes; }
};

// Window that becomes a sheet. With a parent it attaches in the constructor; with null it sets
// none, and the framework picks the window to lie over when the sheet is shown.
class TestSheet : public Window {
 public:
  explicit TestSheet(Window* parent) : Window("FrameworkTestSheet") {
    if (parent) SetSheetParent(parent);
  }
};

class LayoutWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Iterates over a copy, since closing takes a window out of the open list and would disturb a
    // loop over the list itself. The copied shared pointers also keep each window alive until the
    // loop ends.
    for (auto w : std::vector<std::shared_ptr<Window>>(Window::OpenWindows())) w->Close();
    // Closed windows are released later, from the event loop, so it runs briefly here to keep one
    // test's windows from reaching into the next.
    Pump(20);
  }
};

TEST_F(LayoutWindowTest, AppliesTheWindowRecordAndCreatesControlsInOrder) {
  auto w = Window::New<TestWindow>();
  ASSERT_TRUE(w->IsOpen());
  EXPECT_EQ(w->Title(), "Framework Test");
  EXPECT_EQ(w->Width(), 400);
  EXPECT_EQ(w->Height(), 300);
  EXPECT_EQ(w->Left(), 40);
  EXPECT_EQ(w->Top(), 30);
  EXPECT_EQ(w->BackColor(), 0x336699u);
  EXPECT_TRUE(w->NativeWidget()->isVisible()) << "a visible layout shows on construction";
  EXPECT_EQ(Window::FindOpen<TestWindow>(), w);

  // Controls' Open events come before the window's.
  std::vector<std::string> expected = {"open Caption1", "open OKButton", "open CancelButton", "open Board",
                                       "open Bar", "open Stretch", "open Hidden", "window open"};
  EXPECT_EQ(w->order, expected);

  auto* label = w->Control<Label>("Caption1");
  // Stops the test here, since the lines below use the pointer. Control returns null for a missing
  // name as well as for a wrong kind.
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text(), "Fish & <b>chips</b>");
  auto* qlabel = static_cast<QLabel*>(label->NativeWidget());
  EXPECT_EQ(qlabel->textFormat(), Qt::PlainText) << "label text is never markup";
  EXPECT_TRUE(qlabel->font().bold());
  EXPECT_TRUE(qlabel->alignment() & Qt::AlignHCenter);
  // The colour is read from the widget's palette, so this shows that the record's text colour
  // reached Qt and not just the model.
  EXPECT_EQ(qlabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(label->Left(), 10);
  EXPECT_EQ(label->Top(), 10);
  // Compares the model's Left and Top with where Qt really put the widget, measured from the
  // content area and not from the window frame.
  EXPECT_EQ(label->NativeWidget()->mapTo(w->ContentWidget(), QPoint(0, 0)), QPoint(10, 10));

  auto* ok = w->Control<PushButton>("OKButton");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Caption(), "&OK");
  EXPECT_TRUE(ok->Default());
  EXPECT_TRUE(w->Control<PushButton>("CancelButton")->Cancel());
  EXPECT_EQ(w->Control<Label>("OKButton"), nullptr) << "wrong kind casts to nullptr";
  EXPECT_EQ(w->Control<Label>("Nothing"), nullptr);

  auto* bar = w->Control<ProgressBar>("Bar");
  EXPECT_EQ(bar->Value(), 30);
  EXPECT_EQ(bar->Maximum(), 60);
  bar->SetValue(90);  // kept as set, shown within the range
  EXPECT_EQ(bar->Value(), 90);
  // The model and the Qt widget differ on purpose: with a maximum of 60, setting 90 leaves 90 in
  // Value() while the bar itself stops at 60.
  EXPECT_EQ(static_cast<QProgressBar*>(bar->NativeWidget())->value(), 60);
  EXPECT_FALSE(w->Control<ProgressBar>("Hidden")->Visible());
  EXPECT_FALSE(w->Control<ProgressBar>("Hidden")->NativeWidget()->isVisible());
}

TEST_F(LayoutWindowTest, ControlsFollowTheirParentAndTheirLocks) {
  auto w = Window::New<TestWindow>();
  auto* board = w->Control<Canvas>("Board");
  auto* bar = w->Control<ProgressBar>("Bar");
  auto* stretch = w->Control<Label>("Stretch");
  auto* ok = w->Control<PushButton>("OKButton");

  // A control lying on another moves with it and hides with it.
  board->SetLeft(30);
  board->SetTop(50);
  // Bar keeps its distance from Board's corner, 10 across and 130 down. Board at (30, 50)
  // therefore puts it at (40, 180), in window coordinates and not relative to Board.
  EXPECT_EQ(bar->Left(), 40);
  EXPECT_EQ(bar->Top(), 180);
  board->SetVisible(false);
  // Hiding the parent hides the child's widget, while Visible() keeps reporting the child's own
  // setting. That setting is what lets Bar come back by itself when Board is shown again.
  EXPECT_TRUE(bar->NativeWidget()->isHidden());
  EXPECT_TRUE(bar->Visible()) << "its own setting is kept";
  board->SetVisible(true);
  EXPECT_FALSE(bar->NativeWidget()->isHidden());
  // Locked left, right and bottom on its parent: it follows the parent's size.
  board->SetWidth(220);
  board->SetHeight(160);
  // Both side gaps stay at 10, so a Board 220 wide gives 220 - 10 - 10 = 200. The bottom lock
  // keeps the gap below: Board grew by 10, so Top goes from 180 to 190 and the bar moves down
  // rather than growing.
  EXPECT_EQ(bar->Width(), 200);
  EXPECT_EQ(bar->Top(), 190);

  // On the window: locked left and right stretches; left and top stays.
  int before = w->resizing;
  w->SetWidth(500);
  w->SetHeight(350);
  // Lets Qt deliver its resize events before the sizes and the Resizing count are read.
  Pump(20);
  EXPECT_EQ(w->Width(), 500);
  EXPECT_EQ(w->Height(), 350);
  // The gaps beside Stretch add up to 20, so 500 - 20 = 480. OKButton is locked left and top, so
  // the larger window leaves it in place.
  EXPECT_EQ(stretch->Width(), 480);
  EXPECT_EQ(ok->Left(), 300);
  EXPECT_EQ(ok->Top(), 260);
  // Checks for growth and not an exact count, because two size changes may arrive as one or
  // several resize events.
  EXPECT_GT(w->resizing, before);
}

TEST_F(LayoutWindowTest, BadRecordsAndKindsRaise) {
  // Each record breaks one rule: text that isn't JSON, an array where an object belongs, a string
  // for a number, an object for the control list, a control without a name, a colour word, and a
  // number for a boolean. A wrong type raises instead of falling back to the default.
  const char* bad[] = {
      "not json",
      "[1, 2]",
      R"({"Width": "wide"})",
      R"({"Controls": {}})",
      R"({"Controls": [{"Kind": "Label"}]})",
      R"({"BackColor": "red"})",
      R"({"Controls": [{"Kind": "Label", "Name": "L", "Visible": 1}]})",
  };
  for (const char* text : bad) EXPECT_THROW(ParseLayout(text, "test"), UnsupportedFormatException) << text;

  WindowRecord r = ParseLayout(R"({"Title": "T", "Controls": [{"Kind": "Label", "Name": "L"}]})", "test");
  // Leaving a key out is allowed, unlike giving it the wrong type: the record and its controls
  // then take their built-in values.
  EXPECT_EQ(r.Width, 410);  // omitted keys keep their defaults
  EXPECT_EQ(r.FrameKind, 0);
  EXPECT_EQ(r.Controls.at(0).Width, 100);
  EXPECT_TRUE(r.Controls.at(0).LockLeft);

  // Colours may be written with &h or #. The eight-digit form with a leading 00 gives the same
  // value as its last six digits: &h00336699 becomes 0x336699.
  struct ColorCase {
    const char* text;
    uint32_t value;
  } colors[] = {{"&hFFFFFF", 0xFFFFFF}, {"&h000000", 0}, {"&h00336699", 0x336699}, {"#102030", 0x102030}};
  for (auto& c : colors) EXPECT_EQ(ParseColor(c.text), c.value) << c.text;

  EXPECT_THROW(MakeControl("NoSuchKind"), UnsupportedFormatException);

  class Missing : public Window {
   public:
    Missing() : Window("NoSuchLayout") {}
  };
  EXPECT_THROW(Window::New<Missing>(), UnsupportedFormatException);
  // A window whose layout cannot be loaded must not stay behind in the list of open windows after
  // New has thrown.
  EXPECT_EQ(Window::FindOpen<Missing>(), nullptr);
}

TEST_F(LayoutWindowTest, CloseReleasesTheWindowOnlyAfterTheCurrentEvent) {
  bool destroyed = false;
  // Weak, so that watching the window doesn't keep it alive. The strong pointer ends with the
  // inner block, and from then on the framework's own reference is what holds it.
  std::weak_ptr<TestWindow> weak;
  int closed_events = 0;
  {
    auto w = Window::New<TestWindow>();
    w->destroyed = &destroyed;
    w->Closed.AddHandler([&](Window&) { ++closed_events; });
    weak = w;
  }
  ASSERT_FALSE(weak.expired()) << "the framework holds an open window";
  Dispatch([&] {
    // The shared pointer from lock() is gone at the end of this statement, so w is a bare pointer.
    // Using it after Close works only because the framework puts off the release until the event
    // is over.
    TestWindow* w = weak.lock().get();
    w->Close();
    w->Close();  // once only
    // Still usable within this event.
    EXPECT_EQ(w->Title(), "Framework Test");
    EXPECT_EQ(w->closes, 1);
    EXPECT_FALSE(w->IsOpen());
  });
  // Two calls to Close raised Closed once, and it was raised during the event, before Dispatch
  // returned.
  EXPECT_EQ(closed_events, 1);
  // Even after Dispatch has returned the window still exists, though FindOpen no longer reports
  // it. Destruction needs the event loop, which the wait below runs.
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(Window::FindOpen<TestWindow>(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return destroyed; }, 2000));
}

TEST_F(LayoutWindowTest, SheetsAreWindowModalOverTheirParent) {
  auto parent = Window::New<TestWindow>();
  auto sheet = Window::New<TestSheet>(parent.get());
  QWidget* native = sheet->NativeWidget();
  EXPECT_TRUE(sheet->IsSheet());
  EXPECT_TRUE(native->isVisible()) << "a visible sheet shows on construction";
  // The parent takes no input while the sheet is open, and again once it closes.
  int pushes = 0;
  parent->Control<PushButton>("OKButton")->Action.AddHandler([&](PushButton&) { ++pushes; });
  QWidget* ok = parent->Control<PushButton>("OKButton")->NativeWidget();
  // The click is sent straight to the button's widget, so the zero below shows that the open sheet
  // blocks the parent and not that the click missed.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(pushes, 0);
  // Asks the parent to close the way its close box would. The request is refused while a sheet
  // lies over it.
  parent->NativeWidget()->close();  // its close box
  EXPECT_TRUE(parent->IsOpen());
  // The sheet's widget is a child of the parent's widget and yet a window of its own, which is
  // what Qt needs to make it modal to that one window.
  EXPECT_EQ(native->parentWidget(), parent->NativeWidget());
  EXPECT_TRUE(native->isWindow());
  EXPECT_EQ(native->findChild<QMenuBar*>(), nullptr) << "a sheet has no menu bar";

  // Without a given parent: over the frontmost document window. Sheets stack.
  auto second = Window::New<TestSheet>(nullptr);
  // The newest window is the first sheet, but the second attaches to the parent document window,
  // so both sheets lie over the same parent.
  EXPECT_EQ(second->NativeWidget()->parentWidget(), parent->NativeWidget());
  EXPECT_TRUE(sheet->IsOpen());

  // ShowModalWithin returns once the sheet closes.
  class Hidden : public TestSheet {
   public:
    Hidden() : TestSheet(nullptr) {}
  };
  bool returned = false;
  // Queued before the modal call below, because that call blocks and the timer can fire only
  // inside its wait. FindOpen is asked for the base class and must yield the newest sheet, third;
  // closing another one would leave the wait running.
  QTimer::singleShot(50, [&] {
    EXPECT_FALSE(returned);
    Dispatch([&] { Window::FindOpen<TestSheet>()->Close(); });
  });
  auto third = Window::New<Hidden>();
  third->ShowModalWithin(*parent);
  // Set after the modal call, so the timer's check that it is still false proves that the call was
  // waiting when the timer ran.
  returned = true;
  EXPECT_FALSE(third->IsOpen());
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(pushes, 0) << "the first two sheets are still open";
  // The parent takes clicks again only when its last sheet has gone. With both closed, the next
  // click is the first to count and brings pushes from 0 to 1.
  second->Close();
  sheet->Close();
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(pushes, 1);
}

TEST_F(LayoutWindowTest, AWindowWhoseCloseRaisesStillEnds) {
  class Failing : public TestSheet {
   public:
    Failing() : TestSheet(nullptr) {}

   protected:
    // Raises in the middle of closing, the point where an unfinished close could leave the modal
    // wait running or the window listed as open.
    void Event_Close() override { throw IOException("close"); }
  };
  std::vector<std::string> seen;
  // The handler holds a reference to the local list, so the old handler is put back before the
  // test ends. The exception from Close arrives here because the timer runs it through Dispatch.
  auto old = SetUnhandledExceptionHandler([&](RuntimeException& e) { seen.push_back(e.Message()); });
  auto parent = Window::New<TestWindow>();
  auto sheet = Window::New<Failing>();
  std::weak_ptr<Failing> weak = sheet;
  QTimer::singleShot(20, [&] { Dispatch([&] { weak.lock()->Close(); }); });
  sheet->ShowModalWithin(*parent);  // the wait ends although Close raised
  SetUnhandledExceptionHandler(old);
  EXPECT_EQ(seen, std::vector<std::string>{"close"});
  EXPECT_FALSE(sheet->IsOpen());
  EXPECT_FALSE(sheet->NativeWidget()->isVisible());
  EXPECT_EQ(Window::FindOpen<Failing>(), nullptr);
  // Drops the test's own reference. If the framework still held one after the failed close, the
  // weak pointer would not expire and the wait would time out.
  sheet.reset();
  EXPECT_TRUE(WaitFor([&] { return weak.expired(); }, 2000)) << "released after the event";
}

TEST_F(LayoutWindowTest, TheCloseBoxClosesOnlyWhereTheLayoutHasOne) {
  class Boxless : public Window {
   public:
    Boxless() : Window("FrameworkTestForm") {}  // no close box; not resizable
  };
  auto boxless = Window::New<Boxless>();
  auto sheet = Window::New<TestSheet>(nullptr);
  // The missing close box shows in the Qt window flags, and the window also refuses a close
  // request, so it stays open when Qt's close() is called on it directly.
  EXPECT_FALSE(boxless->NativeWidget()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(sheet->NativeWidget()->windowFlags() & Qt::WindowCloseButtonHint);
  boxless->NativeWidget()->close();
  sheet->NativeWidget()->close();
  EXPECT_TRUE(boxless->IsOpen());
  EXPECT_FALSE(sheet->IsOpen());
  // Equal minimum and maximum sizes are how Qt is told that a window cannot be resized.
  EXPECT_EQ(boxless->NativeWidget()->minimumSize(), boxless->NativeWidget()->maximumSize()) << "fixed size";
}

TEST_F(LayoutWindowTest, ReturnPushesTheDefaultButtonAndEscapeTheCancelButton) {
  auto w = Window::New<TestWindow>();
  std::vector<std::string> pushed;
  // The handlers capture the name pointer by value; it refers to a string literal and stays valid.
  // The list is captured by reference and collects the pushes in order.
  for (const char* name : {"OKButton", "CancelButton"})
    w->Control<PushButton>(name)->Action.AddHandler([&pushed, name](PushButton&) { pushed.push_back(name); });
  // The keys go to the content area and not to a button, so the window itself must find the
  // default and the cancel button. The mouse click afterwards raises the same Action, hence
  // CancelButton twice.
  QTest::keyClick(w->ContentWidget(), Qt::Key_Return);
  QTest::keyClick(w->ContentWidget(), Qt::Key_Escape);
  QTest::mouseClick(w->Control<PushButton>("CancelButton")->NativeWidget(), Qt::LeftButton);
  std::vector<std::string> expected = {"OKButton", "CancelButton", "CancelButton"};
  EXPECT_EQ(pushed, expected);
}

TEST_F(LayoutWindowTest, ALabelWhoseMouseDownAnswersTrueGetsTheMouseUp) {
  auto w = Window::New<TestWindow>();
  auto* label = w->Control<Label>("Caption1");
  // Runs the same press and release with both answers. MouseDown's return value says whether the
  // label takes the press; without that, MouseUp isn't raised.
  for (bool take : {true, false}) {
    std::vector<std::string> seen;
    auto down = label->MouseDown.AddHandler([&](Label&, int64_t x, int64_t y) {
      seen.push_back("down " + std::to_string(x) + "," + std::to_string(y));
      return take;
    });
    auto up = label->MouseUp.AddHandler([&](Label&, int64_t x, int64_t y) {
      seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    });
    // Press and release use different points, so a MouseUp that repeated the press position would
    // be noticed. Positions are relative to the label.
    QTest::mousePress(label->NativeWidget(), Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(label->NativeWidget(), Qt::LeftButton, {}, QPoint(7, 8));
    std::vector<std::string> expected = {"down 5,6"};
    if (take) expected.push_back("up 7,8");
    EXPECT_EQ(seen, expected) << take;
    // The handlers refer to this round's own variables, so they must go before the round ends;
    // left in place, they would also run in the next one.
    label->MouseDown.RemoveHandler(down);
    label->MouseUp.RemoveHandler(up);
  }
}

TEST_F(LayoutWindowTest, FullScreenAndMenuBarVisibility) {
  MenuBar bar;
  auto menu = std::make_unique<MenuItem>();
  menu->SetName("FileMenu");
  menu->SetText("&File");
  auto item = std::make_unique<MenuItem>();
  item->SetName("FileThing");
  item->SetText("Thing");
  // Append takes ownership, so item and menu are empty after their moves. The bar owns the whole
  // tree.
  menu->Append(std::move(item));
  bar.Append(std::move(menu));

  auto w = Window::New<TestWindow>();
  w->SetMenuBar(&bar);
  auto* qbar = w->NativeWidget()->findChild<QMenuBar*>();
  ASSERT_NE(qbar, nullptr);
  EXPECT_TRUE(w->MenuBarVisible());
  EXPECT_FALSE(qbar->isHidden());
  // Height means the content area, so adding, hiding or showing the bar leaves it at 300, and
  // controls keep their layout positions.
  EXPECT_EQ(w->Height(), 300) << "the bar does not eat the content area";
  EXPECT_EQ(w->ContentWidget()->height(), 300);

  w->SetMenuBarVisible(false);
  EXPECT_FALSE(w->MenuBarVisible());
  EXPECT_TRUE(qbar->isHidden());
  EXPECT_EQ(w->Height(), 300);
  w->SetMenuBarVisible(true);

  w->SetFullScreen(true);
  // The window system may carry out the change later, so events run before the state is read.
  Pump(50);
  EXPECT_TRUE(w->FullScreen());
  EXPECT_TRUE(w->NativeWidget()->windowState() & Qt::WindowFullScreen);
  EXPECT_FALSE(qbar->isHidden()) << "the bar stays visible in full screen";
  w->SetFullScreen(false);
  Pump(50);
  EXPECT_FALSE(w->FullScreen());
  EXPECT_FALSE(w->NativeWidget()->windowState() & Qt::WindowFullScreen);
  // The window holds a plain pointer to the local bar and the framework keeps the window open.
  // Left to TearDown, it would be closed after the bar had been destroyed.
  w->Close();
}


// Every label and button of the client's layouts shows its whole text at
// its own font: the design texts and the texts set at run time.
TEST(LayoutTexts, EveryTextFitsItsBox) {
  // The layouts are read from the source tree, whose root comes from the environment. Without it
  // there is nothing to measure, so the test fails instead of passing empty.
  const char* source = getenv("LUMETRA_TEST_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // Texts that replace a design text while the window is open.
  const std::vector<std::string> network_messages = {
      "A network error occurred while registering your device.  Please try again.",
      "The server could not be found.  Please check your network connection.",
      "The network is not available.  Please check your network connection.",
      "The server closed the connection without answering.",
      "A secure connection to the server could not be made.",
      "The proxy server could not be reached.",
  };
  // Keys have the form window/control. The long negative number is the longest signed 64-bit value
  // in decimal, 20 characters, so the box must hold the widest code that can appear. ErrorText
  // starts empty and is filled by the loop below.
  std::map<std::string, std::vector<std::string>> run_time = {
      {"RegisterSetupWindow/HomeHowWouldYouLikeToRegisterThisLabel", {"How Would You Like to Register This Mac?"}},
      {"RegisterSetupWindow/CredsRegisterThisLabel", {"Register this Mac with a Username and Password"}},
      {"RegisterSetupWindow/PodsAssignDeviceToAPodLabel", {"Assign this Mac to a Pod"}},
      {"RegisterSetupWindow/CodeRegisterThisLabel", {"Register this Mac with a Registration Code"}},
      {"RegisterWindow/RegisteringErrorMessage",
       {"The registration code is invalid or expired.  Please ask your administrator to send a new one to you.",
        "An error occurred while registering your device.  Please try again. (500 / -9223372036854775808)"}},
      {"RegisterErrorWindow/ErrorText", {}},
      {"RegisterErrorWindow/StatusCodeValue", {"503"}},
      {"RegisterErrorWindow/ErrorCodeValue", {"-9223372036854775808"}},
  };
  for (const auto& m : network_messages) {
    // Both keys are already in the map, so these lines add texts and no entries. The size check at
    // the end relies on that.
    run_time["RegisterWindow/RegisteringErrorMessage"].push_back(m);
    run_time["RegisterErrorWindow/ErrorText"].push_back(m);
  }
  int checked = 0;
  std::set<std::string> seen;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "resources/layouts")) {
    std::ifstream in(entry.path());
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WindowRecord record = ParseLayout(json, entry.path().filename().string());
    for (const ControlRecord& c : record.Controls) {
      if (c.Kind != "Label" && c.Kind != "PushButton") continue;
      std::string key = record.Name + "/" + c.Name;
      std::vector<std::string> texts = {c.Kind == "Label" ? c.Text : c.Caption};
      // Design text and run-time texts are both measured, except for RegisterSetupWindow keys
      // containing "Label", where the design text is dropped. CodeRegisterThisLabel is measured
      // with its one new text, StatusCodeValue with its design text and 503.
      if (auto it = run_time.find(key); it != run_time.end()) {
        // A title's design text never shows: its Open replaces it.
        if (key.find("Label") != std::string::npos && key.rfind("RegisterSetupWindow/", 0) == 0) texts.clear();
        texts.insert(texts.end(), it->second.begin(), it->second.end());
        seen.insert(key);
      }
      std::unique_ptr<QWidget> widget;
      if (c.Kind == "Label")
        widget = std::make_unique<QLabel>();
      else
        widget = std::make_unique<QPushButton>();
      // Measures with the font the widget ends up with, on the same kind of widget as the real
      // control, so that Qt's defaults for that kind are counted.
      widget->setFont(LayoutFont(c.FontName, c.FontSize, c.Bold));
      QFontMetrics metrics(widget->font());
      for (const std::string& text : texts) {
        SCOPED_TRACE(key + ": " + text);
        QString shown = QString::fromStdString(text).remove(QLatin1Char('\r'));
        if (c.Kind == "PushButton") {
          // Room for the button's own margins.
          EXPECT_LE(metrics.horizontalAdvance(shown) + 12, c.Width);
        } else if (c.Multiline) {
          // Wraps at the control's width in a rectangle far taller than needed, so the height
          // found is the text's own. The width is checked too, because wrapping happens between
          // words and one long word can stick out.
          QRect box = metrics.boundingRect(QRect(0, 0, int(c.Width), 100000), Qt::TextWordWrap, shown);
          EXPECT_LE(box.height(), c.Height);
          EXPECT_LE(box.width(), c.Width);
        } else {
          EXPECT_LE(metrics.horizontalAdvance(shown), c.Width);
          EXPECT_LE(metrics.height(), c.Height);
        }
        ++checked;
      }
    }
  }
  // A key whose control has been renamed or removed is never put in seen, so the sizes differ and
  // a stale entry in the table is caught.
  EXPECT_EQ(seen.size(), run_time.size()) << "every run-time text was measured in its own box";
  // Guards against passing without having measured a single text, for instance when the layout
  // directory is empty.
  EXPECT_GT(checked, 0);
}

}  // namespace
