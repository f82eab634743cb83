// The built client as a user starts it: a child process on the offscreen
// platform, its own data home, its exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <memory>
#include <string>

#include "tests/app/ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct ClientRun {
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  std::string err;
};

class Client : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }
  std::string Home() const { return home_.path().toStdString(); }
  void Store(const std::string& entry_point) {
    fs::create_directories(fs::path(Home()) / "com.quorv.lumetra");
    std::ofstream(fs::path(Home()) / "com.quorv.lumetra" / "data") << entry_point << "\n";
  }
  // Starts the client with the given data home; once `ready` holds, sends
  // the signal (0: none, the client is expected to end by itself).
  ClientRun Run(const std::string& data_home, const std::function<bool()>& ready, int signo) {
    return Run(data_home, ready, [signo](QProcess& child) {
      if (signo) ::kill(child.processId(), signo);
    }, signo != 0);
  }
  // The same with an action of the test's own once `ready` holds.
  ClientRun Run(const std::string& data_home, const std::function<bool()>& ready,
                const std::function<void(QProcess&)>& act, bool wait_ready = true) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", QString::fromStdString(data_home));
    env.insert("XDG_RUNTIME_DIR", home_.path());
    env.insert("XDG_CACHE_HOME", home_.path() + "/cache");
    env.insert("XDG_CONFIG_HOME", home_.path() + "/config");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    for (const auto& [name, value] : extra_env_) env.insert(QString::fromStdString(name), QString::fromStdString(value));
    child.setProcessEnvironment(env);
    child.start(QString::fromStdString(std::string(getenv("LUMETRA_BUNDLE_DIR")) + "/QuorvLumetra"), {});
    EXPECT_TRUE(child.waitForStarted(10000));
    if (wait_ready) {
      EXPECT_TRUE(WaitUntil(ready, 30000));
      Spin(300);
      act(child);
    }
    bool ended = WaitUntil([&] { return child.state() == QProcess::NotRunning; }, 30000);
    EXPECT_TRUE(ended);
    if (!ended) {
      child.kill();
      child.waitForFinished(5000);
    }
    ClientRun run;
    run.status = child.exitStatus();
    run.code = child.exitCode();
    run.err = child.readAllStandardError().toStdString();
    return run;
  }
  QTemporaryDir home_;
  std::map<std::string, std::string> extra_env_;
};

TEST_F(Client, AnUnusableDataHomeEndsWithStatusOne) {
  // A regular file where the data home should be: the entry point's folder
  // cannot be made, the unhandled handling logs it and the run ends.
  std::string file = Home() + "/not-a-folder";
  std::ofstream(file) << "x";
  ClientRun run = Run(file, nullptr, 0);
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("Unhandled IOException: Cannot create folder"), std::string::npos) << run.err;
}

TEST_F(Client, AQuitAskedForByTheSystemEndsWithStatusZero) {
  PageServer pages;
  struct Case {
    const char* what;
    bool stored;
    int signo;
  } cases[] = {
      {"a stored page, SIGTERM once it has loaded", true, SIGTERM},
      {"a stored page, SIGINT once it has loaded", true, SIGINT},
      {"nothing stored (no window), SIGTERM", false, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(fs::path(Home()) / "com.quorv.lumetra");
    int loaded_before = pages.Hits("/loaded");
    std::function<bool()> ready = [] { return true; };
    if (c.stored) {
      Store(pages.URL("/beacon"));
      ready = [&] { return pages.Hits("/loaded") > loaded_before; };
    }
    ClientRun run = Run(Home(), ready, c.signo);
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
    // The engine's set-up report and its GL context warning stay quiet.
    for (const char* noise : {"qt.webenginecontext", "GL Type", "WebEngineContext used before"})
      EXPECT_EQ(run.err.find(noise), std::string::npos) << noise << "\n" << run.err;
    // The client writes only inside its own folder.
    for (const auto& entry : fs::directory_iterator(Home()))
      EXPECT_TRUE(entry.path().filename() == "com.quorv.lumetra" || entry.path().filename() == "cache" ||
                  entry.path().filename() == "config")
          << entry.path();
    for (const char* other : {"cache", "config"}) {
      if (fs::exists(fs::path(Home()) / other)) {
        EXPECT_TRUE(fs::is_empty(fs::path(Home()) / other)) << other;
      }
    }
  }
}

// This process's resident memory, from /proc; 0 once it is gone.
size_t ResidentBytes(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  size_t kb = 0;
  while (status >> key)
    if (key == "VmRSS:" && status >> kb) break;
  return kb * 1024;
}

TEST_F(Client, AnEntryPointFileThatIsNoFileStartsTheWizardAndQuitsWithStatusZero) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"a FIFO", [](const fs::path& data) { ASSERT_EQ(::mkfifo(data.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& data) { fs::create_symlink("/dev/zero", data); }},
  };
  const std::string logged = "The entry point cannot be read: Cannot read \"";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path folder = fs::path(Home()) / "com.quorv.lumetra";
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.make(folder / "data");
    std::string err;
    bool runaway = false;
    ClientRun run = Run(Home(), [] { return true; }, [&](QProcess& child) {
      // Once it has read the entry point (its log line), the start is past
      // it; a read that runs away is stopped before it takes the machine.
      bool read = WaitUntil([&] {
        err += child.readAllStandardError().toStdString();
        runaway = ResidentBytes(child.processId()) > (size_t{1} << 30);
        return err.find(logged) != std::string::npos || runaway || child.state() == QProcess::NotRunning;
      }, 30000);
      EXPECT_TRUE(read && !runaway) << "the start did not get past the entry point";
      ::kill(child.processId(), runaway ? SIGKILL : SIGTERM);
    });
    err += run.err;
    EXPECT_EQ(run.status, QProcess::NormalExit) << err;
    EXPECT_EQ(run.code, 0) << err;
    EXPECT_NE(err.find(logged + (folder / "data").string() + "\": not a regular file"), std::string::npos) << err;
    EXPECT_EQ(err.find("Unhandled"), std::string::npos) << err;
  }
}

// The client on an X server of its own (Xvfb), where the window system shows
// the titles and icons and takes key presses as from a keyboard. Skipped on
// a machine without Xvfb, xwininfo, xdotool and xprop.
class X11Client : public Client {
 protected:
  void SetUp() override {
    Client::SetUp();
    for (const char* tool : {"Xvfb", "xwininfo", "xdotool", "xprop"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    // A display number of our own choosing: Xvfb then takes its lock before
    // it makes its sockets, so servers started at once never share one
    // (-displayfd alone picks a number by its sockets first, and two servers
    // starting together can take each other's). A number in use makes it exit.
    // -noreset: the test's own xwininfo and xdotool come and go, and a server
    // that resets when its last client leaves can refuse the client starting then.
    for (int n = 100 + int(getpid() % 400), tries = 0; tries < 64 && display_.empty(); ++n, ++tries) {
      xvfb_.start("Xvfb", {":" + QString::number(n), "-displayfd", "1", "-screen", "0", "1920x1080x24",
                           "-nolisten", "tcp", "-noreset"});
      WaitUntil([&] { return xvfb_.canReadLine() || xvfb_.state() == QProcess::NotRunning; }, 10000);
      if (xvfb_.canReadLine()) {
        display_ = ":" + xvfb_.readLine().trimmed().toStdString();
      } else if (xvfb_.state() != QProcess::NotRunning) {
        xvfb_.kill();
        xvfb_.waitForFinished(5000);
      }
    }
    ASSERT_FALSE(display_.empty()) << "no Xvfb display could be started";
    ASSERT_NE(display_, ":");
    extra_env_ = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display_}};
  }
  void TearDown() override {
    for (QProcess* p : {&wm_, &xvfb_}) {
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        p->waitForFinished(5000);
      }
    }
  }
  // A window manager on the server (openbox), for what only one decides:
  // frames, buttons, minimising. Skips the test without it.
  void StartWindowManager() {
    if (QStandardPaths::findExecutable("openbox").isEmpty()) GTEST_SKIP() << "openbox is not installed";
    QProcessEnvironment env = OnDisplay();
    env.insert("XDG_CONFIG_HOME", home_.path() + "/wm-config");
    env.insert("XDG_CACHE_HOME", home_.path() + "/wm-cache");
    wm_.setProcessEnvironment(env);
    wm_.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(wm_.waitForStarted(10000));
    // It has taken over once it names itself on the root window.
    ASSERT_TRUE(WaitUntil([&] { return Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                                       std::string::npos; }, 10000));
  }
  // The whole screen as the server holds it, from one GetImage of the root
  // window. (xwd -root is no good here: on a server with several visuals,
  // as Xvfb with GLX is, it puts the screen together window by window
  // itself, and leaves a dialog's content black over a plain window.)
  QImage Screen() {
    int number = 0;
    xcb_connection_t* c = xcb_connect(display_.c_str(), &number);
    struct Disconnect {
      xcb_connection_t* c;
      ~Disconnect() { xcb_disconnect(c); }
    } disconnect{c};
    if (xcb_connection_has_error(c)) {
      ADD_FAILURE() << "no connection to " << display_;
      return QImage();
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < number && screens.rem; ++i) xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    int bits = 0, pad = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == screen->root_depth) {
        bits = f.data->bits_per_pixel;
        pad = f.data->scanline_pad;
      }
    // Four bytes a pixel, blue first: Qt's RGB32 on this (little-endian) host.
    if (!(screen->root_depth == 24 && bits == 32 && pad == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST)) {
      ADD_FAILURE() << "a screen this test cannot read (depth " << int(screen->root_depth) << ", " << bits
                    << " bits a pixel)";
      return QImage();
    }
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, width, height, ~0u),
                            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < width * height * 4) {
      ADD_FAILURE() << "the screen could not be read";
      return QImage();
    }
    return QImage(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32).copy();
  }
  // Where a window lies on the screen (empty when xwininfo does not know it).
  QRect Geometry(const std::string& id) {
    std::string info = Tool("xwininfo", {"-id", QString::fromStdString(id)});
    auto value = [&](const std::string& key) {
      size_t at = info.find(key);
      return at == std::string::npos ? 0 : std::stoi(info.substr(at + key.size()));
    };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:"));
  }
  // What the window shows now, as read off the screen.
  QImage Picture(const std::string& id) {
    QImage screen = Screen();
    return screen.isNull() ? screen : screen.copy(Geometry(id));
  }
  // How many pixels of two pictures of one window differ.
  static qsizetype Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return qsizetype(a.width()) * a.height();
    qsizetype n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
  // Expects the named window to have drawn its middle on the screen within
  // 5 s (a window still to be drawn is black on Xvfb), and saves the screen
  // as <name>.png into $LUMETRA_SCREENSHOT_DIR (when set) either way.
  void Screenshot(const std::string& name, const QString& window_name) {
    QPoint middle = Geometry(WindowId(window_name)).center();
    QImage image;
    bool drawn = WaitUntil([&] {
      image = Screen();
      return !image.isNull() && image.valid(middle) && (image.pixel(middle) & 0xFFFFFF) != 0;
    }, 5000);
    EXPECT_TRUE(drawn) << name << ": " << window_name.toStdString() << " not drawn on the screen within 5 s";
    const char* dir = getenv("LUMETRA_SCREENSHOT_DIR");
    if (!dir || image.isNull()) return;
    fs::create_directories(dir);
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"))) << name;
  }
  // This process's environment, for a program on the test's X server.
  QProcessEnvironment OnDisplay() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display_));
    return env;
  }
  std::string Tool(const QString& program, const QStringList& args) {
    QProcess tool;
    tool.setProcessEnvironment(OnDisplay());
    tool.start(program, args);
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput().toStdString();
  }
  // The names of the mapped top-level windows.
  std::vector<std::string> WindowNames() {
    std::vector<std::string> names;
    std::string tree = Tool("xwininfo", {"-root", "-children"});
    for (size_t at = tree.find("\n"); at != std::string::npos; at = tree.find("\n", at + 1)) {
      size_t open = tree.find(" \"", at), end = tree.find("\n", at + 1);
      if (open == std::string::npos || open > end) continue;
      size_t close = tree.find("\"", open + 2);
      if (close < end) names.push_back(tree.substr(open + 2, close - open - 2));
    }
    return names;
  }
  size_t VisibleWindows() {
    std::string ids = Tool("xdotool", {"search", "--onlyvisible", "--name", ".*"});
    return std::count(ids.begin(), ids.end(), '\n');
  }
  bool Shows(const std::string& name) {
    auto names = WindowNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // The first mapped window of exactly that name, found at any depth (a
  // window manager puts its frames between the root and the client's
  // windows); empty when there is none.
  std::string WindowId(const QString& name) {
    std::string ids = Tool("xdotool", {"search", "--onlyvisible", "--name", "^" + name + "$"});
    return ids.substr(0, ids.find('\n'));
  }
  bool ShowsNamed(const QString& name) { return !WindowId(name).empty(); }
  // Opens the application menu, the first title in the bar at the window's
  // top left, goes down `downs` items and chooses that one.
  void ChooseFromApplicationMenu(const QString& window_name, int downs) {
    std::string window = WindowId(window_name);
    ASSERT_FALSE(window.empty()) << window_name.toStdString();
    // The keys go to the menu only once it shows (its own window); a busy
    // machine can take a while, and can lose a click.
    size_t before = VisibleWindows();
    bool open = false;
    for (int attempt = 0; attempt < 3 && !open; ++attempt) {
      // Relative to the window: under a window manager its own idea of the
      // window's position leaves out the frame.
      Tool("xdotool", {"mousemove", "--window", QString::fromStdString(window), "20", "8", "click", "1"});
      open = WaitUntil([&] { return VisibleWindows() > before; }, 5000);
    }
    ASSERT_TRUE(open) << "the application menu did not open";
    Spin(200);
    QStringList keys{"key"};
    for (int i = 0; i < downs; ++i) keys << "Down";
    keys << "Return";
    Tool("xdotool", keys);
  }
  QProcess xvfb_;
  QProcess wm_;
  std::string display_;
};

TEST_F(X11Client, TheApplicationMenuOfTheWindowUnderTheErrorSheetQuits) {
  PageServer pages;
  Store(pages.URL("/empty"));
  ClientRun run = Run(Home(), [&] { return Shows("Network Error"); }, [&](QProcess&) {
    // Quit comes after About and Check For Updates.
    ChooseFromApplicationMenu("Quorv Lumetra", 3);
  });
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
}

TEST_F(X11Client, AboutAndCheckForUpdatesShowTheirWindowsAndCtrlQInThemQuits) {
  StartWindowManager();
  PageServer pages;
  // Each run ends with Ctrl+Q in one of the two windows, focused.
  struct Case {
    const char* what;
    bool stored;
    const char* window;
    const char* quit_from;
  } cases[] = {
      {"wizard", false, "Registration", "About Quorv Lumetra"},
      {"content-window", true, "Quorv Lumetra", "Update Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(fs::path(Home()) / "com.quorv.lumetra");
    int loaded_before = pages.Hits("/loaded");
    if (c.stored) Store(pages.URL("/beacon"));
    bool about = false, alert = false;
    ClientRun run = Run(Home(), [&] {
      return ShowsNamed(c.window) && (!c.stored || pages.Hits("/loaded") > loaded_before);
    }, [&](QProcess&) {
      ChooseFromApplicationMenu(c.window, 1);
      about = WaitUntil([&] { return ShowsNamed("About Quorv Lumetra"); }, 20000);
      Screenshot(std::string("about-from-") + c.what, "About Quorv Lumetra");
      // The build's feed host does not exist: the check ends in the error alert.
      ChooseFromApplicationMenu(c.window, 2);
      alert = WaitUntil([&] { return ShowsNamed("Update Error"); }, 60000);
      Screenshot(std::string("update-error-from-") + c.what, "Update Error");
      std::string focused = WindowId(c.quit_from);
      ASSERT_FALSE(focused.empty()) << c.quit_from;
      Tool("xdotool", {"windowactivate", "--sync", QString::fromStdString(focused), "key", "ctrl+q"});
    });
    EXPECT_TRUE(about) << run.err;
    EXPECT_TRUE(alert) << run.err;
    EXPECT_NE(run.err.find("Software update: error: The update information could not be retrieved. "),
              std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("no update host"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
  }
}

TEST_F(X11Client, TitlesAreTheLayoutsAndCtrlQInTheErrorSheetQuits) {
  PageServer pages;
  Store(pages.URL("/empty"));
  std::vector<std::string> names;
  std::vector<std::string> icons;
  ClientRun run = Run(Home(), [&] { return Shows("Network Error"); }, [&](QProcess&) {
    names = WindowNames();
    std::string sheet = Tool("xdotool", {"search", "--name", "^Network Error$"});
    std::string window = Tool("xdotool", {"search", "--name", "^Quorv Lumetra$"});
    ASSERT_FALSE(sheet.empty());
    ASSERT_FALSE(window.empty());
    for (const std::string& id : {sheet, window})
      icons.push_back(Tool("xprop", {"-id", QString::fromStdString(id).split('\n').first(), "_NET_WM_ICON"}));
    Tool("xdotool", {"windowfocus", "--sync", QString::fromStdString(sheet).split('\n').first(), "key", "ctrl+q"});
  });
  EXPECT_NE(std::find(names.begin(), names.end(), "Quorv Lumetra"), names.end()) << ::testing::PrintToString(names);
  for (const auto& name : names) EXPECT_EQ(name.find("Lumetra \xE2\x80\x94"), std::string::npos) << name;
  // Both carry the brand mark (100 x 100).
  ASSERT_EQ(icons.size(), 2u);
  for (const auto& icon : icons) EXPECT_NE(icon.find("Icon (100 x 100)"), std::string::npos) << icon.substr(0, 200);
  EXPECT_EQ(run.err.find("GL Type"), std::string::npos) << run.err;
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
}

TEST_F(X11Client, TheRegisteringSheetStaysOverTheWizardWhateverTheWindowManagerOffers) {
  StartWindowManager();
  bool restored = false;
  std::string transient, wizard_hex, sheet_hints, wizard_hints, spied;
  ClientRun run = Run(Home(), [&] { return ShowsNamed("Registration"); }, [&](QProcess&) {
    std::string wizard = WindowId("Registration");
    ASSERT_FALSE(wizard.empty());
    // The code road is chosen at start: Next, the code, Register. Each key
    // waits until the wizard shows what the one before did: on a busy
    // machine a key pressed before then can be lost.
    Tool("xdotool", {"windowactivate", "--sync", QString::fromStdString(wizard)});
    QImage home;
    ASSERT_TRUE(WaitUntil([&] {
      home = Picture(wizard);
      return !home.isNull() && (home.pixel(home.rect().center()) & 0xFFFFFF) != 0;
    }, 10000)) << "the wizard is not drawn";
    Tool("xdotool", {"key", "Return"});
    QImage code;
    // Another page, not only the button's focus ring.
    ASSERT_TRUE(WaitUntil([&] {
      code = Picture(wizard);
      return Differing(home, code) > qsizetype(home.width()) * home.height() / 50;
    }, 10000)) << "Next did not show the code page";
    Spin(200);
    code = Picture(wizard);
    Tool("xdotool", {"type", "AB12CD34"});
    ASSERT_TRUE(WaitUntil([&] { return Differing(code, Picture(wizard)) > 0; }, 10000)) << "the code was not typed";
    Spin(200);
    Tool("xdotool", {"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return ShowsNamed("Registering Device"); }, 20000));
    QString sheet = QString::fromStdString(WindowId("Registering Device"));
    transient = Tool("xprop", {"-id", sheet, "WM_TRANSIENT_FOR"});
    wizard_hex = "# 0x" + QString::number(std::stoul(wizard), 16).toStdString();
    sheet_hints = Tool("xprop", {"-id", sheet, "_MOTIF_WM_HINTS"});
    wizard_hints = Tool("xprop", {"-id", QString::fromStdString(wizard), "_MOTIF_WM_HINTS"});

    // Openbox offers minimise on any dialog, and takes the wizard along:
    // both must come back by themselves.
    QProcess spy;
    spy.setProcessEnvironment(OnDisplay());
    spy.start("xprop", {"-spy", "-id", sheet, "WM_STATE"});
    ASSERT_TRUE(spy.waitForStarted(10000));
    ASSERT_TRUE(WaitUntil([&] { return spy.bytesAvailable() > 0; }, 10000));  // the state before
    Tool("xdotool", {"windowminimize", sheet});
    auto viewable = [&](const QString& id) {
      return Tool("xwininfo", {"-id", id}).find("IsViewable") != std::string::npos;
    };
    restored = WaitUntil([&] {
      spied += spy.readAllStandardOutput().toStdString();
      size_t iconic = spied.find("Iconic");
      return iconic != std::string::npos && spied.find("Normal", iconic) != std::string::npos && viewable(sheet) &&
             viewable(QString::fromStdString(wizard));
    }, 15000);
    spy.kill();
    spy.waitForFinished(5000);
    Tool("xdotool", {"windowactivate", "--sync", sheet, "key", "ctrl+q"});
  });
  EXPECT_TRUE(restored) << spied;
  EXPECT_NE(transient.find(wizard_hex), std::string::npos) << transient << " (the wizard: " << wizard_hex << ")";
  // The hints leave out minimise (0x20) and maximise (0x40) where the layout
  // does: the sheet has neither, the wizard only minimise.
  auto decorations = [](const std::string& hints) {
    size_t at = hints.find("= ");
    if (at == std::string::npos) return -1L;
    size_t comma = hints.find(", ", at);
    return comma == std::string::npos ? -1L : std::stol(hints.substr(comma + 2), nullptr, 16);
  };
  long sheet_decor = decorations(sheet_hints), wizard_decor = decorations(wizard_hints);
  ASSERT_GE(sheet_decor, 0) << sheet_hints;
  ASSERT_GE(wizard_decor, 0) << wizard_hints;
  EXPECT_EQ(sheet_decor & 0x60, 0) << sheet_hints;
  EXPECT_EQ(wizard_decor & 0x60, 0x20) << wizard_hints;
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
  EXPECT_EQ(run.code, 0) << run.err;
}

}  // namespace
