#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/GameWindow.h"
#include "app/MainMenuBar.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Window.h"
#include "registration/RegisterSetupWindow.h"
#include "tests/app/ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {

class Startup : public ShellTest {
 protected:
  fs::path folder() const { return fs::path(data_home_) / "com.quorv.lumetra"; }
  void Store(const std::string& bytes) {
    fs::create_directories(folder());
    std::ofstream(folder() / "data", std::ios::binary) << bytes;
  }
};

TEST_F(Startup, EarlyStepsRegisterTheAppWithItsMenuBarAndHandlers) {
  App* app = App::Instance();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(Application::Instance(), app);
  EXPECT_EQ(app->GetMenuBar(), MainMenuBar::Instance());
  // Bound before Open: the commands work whatever window is open.
  EXPECT_TRUE(app->HasMenuHandler("EditAboutQuorvLumetra"));
  EXPECT_TRUE(app->HasMenuHandler("EditCheckForUpdates"));
  EXPECT_TRUE(app->HandleMenuItem("EditAboutQuorvLumetra"));
  // No update framework beside the tests: the user is told, the run goes on.
  EXPECT_TRUE(app->HandleMenuItem("EditCheckForUpdates"));
  int shown = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && (widget->objectName() == "AboutPanel" || widget->objectName() == "UpdateAlert")) {
      ++shown;
      widget->close();
    }
  }
  EXPECT_EQ(shown, 2);
  // As the wizard reads it: through the accessor.
  EXPECT_EQ(App::Instance()->platformExampleString(), "iMac");
  RuntimeException e("anything");
  EXPECT_FALSE(app->Event_UnhandledException(e));
}

TEST_F(Startup, DecisionFollowsTheStoredEntryPoint) {
  PageServer pages;
  struct Case {
    const char* what;
    bool folder_exists;
    std::string stored;  // written as the file's bytes when the folder exists
    bool store_file;
    bool opens_content_window;
    std::string loaded;
  } cases[] = {
      {"first start: no folder, no file", false, "", false, false, ""},
      {"folder, no file", true, "", false, false, ""},
      {"empty file", true, "", true, false, ""},
      {"empty first line, later lines", true, "\n" + pages.URL("/fast"), true, false, ""},
      {"a page", true, pages.URL("/fast"), true, true, pages.URL("/fast")},
      {"first line of several", true, pages.URL("/fast") + "\nsecond", true, true, pages.URL("/fast")},
      {"not a URL", true, "word", true, true, "word"},
      {"blanks kept", true, " " + pages.URL("/fast") + " ", true, true, " " + pages.URL("/fast") + " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Once a content window has run, the web engine writes in the folder:
    // only the entry point is taken away then.
    if (c.folder_exists) {
      fs::create_directories(folder());
      fs::remove(folder() / "data");
    } else {
      fs::remove_all(folder());
    }
    if (c.store_file) Store(c.stored);
    log_.clear();

    App::Instance()->Event_Open();

    EXPECT_TRUE(fs::is_directory(folder()));
    EXPECT_EQ(fs::exists(folder() / "data"), c.store_file);
    auto window = Window::FindOpen<GameWindow>();
    if (!c.opens_content_window) {
      // Not registered: the wizard, alone.
      EXPECT_EQ(window, nullptr);
      auto wizard = Window::FindOpen<RegisterSetupWindow>();
      ASSERT_NE(wizard, nullptr);
      EXPECT_TRUE(wizard->NativeWidget()->isVisible());
      EXPECT_EQ(Window::OpenWindows().size(), 1u);
      EXPECT_TRUE(LogLines("Loading URL").empty());
      wizard.reset();
      CloseAllWindows();  // the wizard's close asks to quit
      Framework::ResetRequestedExitCode();
      continue;
    }
    EXPECT_EQ(Window::FindOpen<RegisterSetupWindow>(), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->NativeWidget()->isVisible());
    EXPECT_EQ(LogLines("Loading URL"), std::vector<std::string>{"Loading URL " + c.loaded + "."});
    window.reset();
    CloseAllWindows();
  }
}

TEST_F(Startup, UnusableDataHomeOpensNoWindowAndRaises) {
  // A regular file where the data home should be: the folder cannot be made.
  fs::remove_all(data_home_);
  std::ofstream(data_home_) << "not a folder";
  EXPECT_THROW(App::Instance()->Event_Open(), IOException);
  EXPECT_TRUE(Window::OpenWindows().empty());
  fs::remove(data_home_);
}

TEST_F(Startup, ContentWindowIsShownBeforeItLoads) {
  PageServer pages;
  Store(pages.URL("/fast"));
  // Whether the content window was on screen when its load was logged.
  std::vector<bool> shown_at_load;
  auto old_sink = SetDebugLogSink([&](const std::string& line) {
    if (line.rfind("Loading URL", 0) != 0) return;
    auto open = Window::FindOpen<GameWindow>();
    shown_at_load.push_back(open && open->NativeWidget()->isVisible());
  });
  App::Instance()->Event_Open();
  SetDebugLogSink(old_sink);
  EXPECT_EQ(shown_at_load, std::vector<bool>{true});
  auto window = Window::FindOpen<GameWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->NativeWidget()->windowHandle()->title().toStdString(), "Quorv Lumetra");
  EXPECT_EQ(window->GetMenuBar(), MainMenuBar::Instance());
  ASSERT_TRUE(WaitUntil([&] { return !window->IsFirstLoad; }));
  EXPECT_TRUE(window->FullScreen());
  EXPECT_EQ(pages.Hits("/fast"), 1);
}

}  // namespace
