// The dispatch barrier with the application: exceptions reach the
// application's UnhandledException, then the default handling; Run raises
// Open and Close around the loop.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "FrameworkTestSupport.h"
#include "platform/framework/Application.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/Window.h"

namespace {

class RecordingApp : public Application {
 public:
  bool handles = true;
  std::vector<std::string> seen;
  std::vector<std::string> events;
  std::function<void()> on_open;
  bool Event_UnhandledException(RuntimeException& e) override {
    seen.push_back(std::string(e.TypeName()) + ": " + e.Message());
    return handles;
  }
  void Event_Open() override {
    events.push_back("open");
    if (on_open) on_open();
  }
  void Event_Close() override { events.push_back("close"); }
};

class ButtonWindow : public Window {
 public:
  ButtonWindow() : Window("FrameworkTestWindow") {}
};

class Sheet : public Window {
 public:
  Sheet() : Window("FrameworkTestSheet") {}
};

class BarrierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Framework::SetMessageBoxEnabled(false);
    Framework::ResetRequestedExitCode();
    app.Register();
  }
  void TearDown() override {
    for (auto w : std::vector<std::shared_ptr<Window>>(Window::OpenWindows())) w->Close();
    Pump(10);
  }
  RecordingApp app;
};

TEST_F(BarrierTest, EveryKindOfExceptionReachesTheApplication) {
  Dispatch([] { throw IOException("disk gone"); });
  Dispatch([] { throw std::runtime_error("plain"); });
  Dispatch([] { throw 42; });
  std::vector<std::string> expected = {"IOException: disk gone", "RuntimeException: plain",
                                       "RuntimeException: Unknown exception"};
  EXPECT_EQ(app.seen, expected);
  EXPECT_EQ(Framework::RequestedExitCode(), -1) << "handled: the run goes on";
}

TEST_F(BarrierTest, UnhandledExceptionsGetTheDefaultHandling) {
  app.handles = false;
  LogCapture log;
  Dispatch([] { throw NetException("no route"); });
  ASSERT_EQ(app.seen.size(), 1u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Unhandled NetException: no route");
  EXPECT_EQ(Framework::RequestedExitCode(), 1);
}

TEST_F(BarrierTest, QtCallbacksGoThroughTheBarrier) {
  auto w = Window::New<ButtonWindow>();
  w->Control<PushButton>("OKButton")->Action.AddHandler([](PushButton&) { throw OutOfBoundsException("click"); });
  w->Control<Canvas>("Board")->Paint.AddHandler([](Canvas&, Graphics&) { throw NilObjectException("paint"); });
  QTest::mouseClick(w->Control<PushButton>("OKButton")->NativeWidget(), Qt::LeftButton);
  (void)w->ContentWidget()->grab();
  ASSERT_GE(app.seen.size(), 2u);
  EXPECT_EQ(app.seen[0], "OutOfBoundsException: click");
  EXPECT_EQ(app.seen[1], "NilObjectException: paint");
}

TEST_F(BarrierTest, RunRaisesOpenThenCloseAndAnswersTheExitCode) {
  app.on_open = [this] { app.Quit(3); };
  EXPECT_EQ(Framework::Run(), 3);
  std::vector<std::string> expected = {"open", "close"};
  EXPECT_EQ(app.events, expected);

  // An exception in Open with nobody handling it ends the run with 1.
  app.events.clear();
  app.handles = false;
  app.on_open = [] { throw IOException("no folder"); };
  EXPECT_EQ(Framework::Run(), 1);
  EXPECT_EQ(app.events, expected);

  // Closing the last window ends the run.
  app.on_open = [] {
    auto w = Window::New<ButtonWindow>();
    QTimer::singleShot(20, [] { Dispatch([] { Window::FindOpen<ButtonWindow>()->Close(); }); });
  };
  EXPECT_EQ(Framework::Run(), 0);

  // Sheets do not count: the last document window closing ends the run
  // with a sheet still open over it.
  QTimer give_up;  // a run that does not end on its own ends with 9
  give_up.setSingleShot(true);
  QObject::connect(&give_up, &QTimer::timeout, [this] { app.Quit(9); });
  app.on_open = [&give_up] {
    auto w = Window::New<ButtonWindow>();
    Window::New<Sheet>();
    QTimer::singleShot(20, [] { Dispatch([] { Window::FindOpen<ButtonWindow>()->Close(); }); });
    give_up.start(3000);
  };
  EXPECT_EQ(Framework::Run(), 0);
  give_up.stop();

  // Windows still open when the run ends close before the application's Close.
  app.events.clear();
  app.on_open = [this] {
    auto w = Window::New<ButtonWindow>();
    w->Closed.AddHandler([this](Window&) { app.events.push_back("window closed"); });
    QTimer::singleShot(20, [this] { app.Quit(0); });
  };
  EXPECT_EQ(Framework::Run(), 0);
  EXPECT_EQ(app.events, (std::vector<std::string>{"open", "window closed", "close"}));
  EXPECT_TRUE(Window::OpenWindows().empty());

  // An unhandled exception before the loop: the run ends before it begins.
  app.events.clear();
  Dispatch([] { throw IOException("start-up step"); });
  EXPECT_EQ(Framework::Run(), 1);
  EXPECT_TRUE(app.events.empty());
}

}  // namespace
