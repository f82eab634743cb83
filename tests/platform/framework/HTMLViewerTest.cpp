// The web view against a loopback server: load events, HTTP error pages,
// network failures, the URL filter, the persistent profile, Edit commands.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "tests/support/ChildProcess.h"
#include "tests/support/RefusedPort.h"
#include "FrameworkTestSupport.h"
#include "platform/framework/Window.h"

namespace {

const bool kFlags = [] {
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
  return true;
}();

class WebWindow : public Window {
 public:
  WebWindow() : Window("FrameworkTestWeb") {}
  HTMLViewer* Web() const { return Control<HTMLViewer>("Web"); }
  std::vector<std::string> events;

 protected:
  void CreateControls() override {
    Window::CreateControls();
    HTMLViewer* web = Web();
    web->DocumentBegin.AddHandler([this](HTMLViewer&, const std::string& url) { events.push_back("begin " + url); });
    web->DocumentComplete.AddHandler(
        [this](HTMLViewer&, const std::string& url) { events.push_back("complete " + url); });
    web->DocumentProgressChanged.AddHandler(
        [this](HTMLViewer&, const std::string&, int64_t percent) { progress.push_back(percent); });
    web->Error.AddHandler([this](HTMLViewer&, int64_t code, const std::string&) {
      events.push_back("error");
      codes.push_back(code);
    });
  }

 public:
  std::vector<int64_t> progress;
  std::vector<int64_t> codes;
  size_t Count(const std::string& prefix) const {
    return std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
};

class HTMLViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { w = Window::New<WebWindow>(); }
  void TearDown() override {
    w->Close();
    w.reset();
    Pump(50);
  }
  std::string RunScript(const QString& script) {
    std::string result;
    bool done = false;
    w->Web()->View()->page()->runJavaScript(script, [&](const QVariant& v) {
      result = v.toString().toStdString();
      done = true;
    });
    WaitFor([&] { return done; });
    return result;
  }
  std::shared_ptr<WebWindow> w;
  PageServer server;
};

TEST_F(HTMLViewerTest, PagesLoadWithEventsAndHTTPErrorsShowAsSent) {
  std::string fast = server.URL("/fast");
  w->Web()->LoadURL(fast);
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; }));
  EXPECT_EQ(w->events, (std::vector<std::string>{"begin " + fast, "complete " + fast}));
  ASSERT_FALSE(w->progress.empty());
  EXPECT_EQ(w->progress.back(), 100);
  EXPECT_EQ(w->Web()->URL(), fast);

  // Following a link in the page begins a load of the linked page.
  w->events.clear();
  w->Web()->LoadURL(server.URL("/link"));
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; }));
  // Navigation inside the document begins no load but reports its URL.
  RunScript("location.hash = 'part'; 1");
  ASSERT_TRUE(WaitFor([&] { return w->Count("begin") == 2; }));
  EXPECT_EQ(w->events.back(), "begin " + server.URL("/link#part"));
  w->events.pop_back();
  RunScript("document.getElementById('next').click(); 1");
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 2; }));
  EXPECT_EQ(w->events.at(2), "begin " + server.URL("/second"));

  // A 404 is a page: shown and completed, never an Error.
  w->events.clear();
  w->Web()->LoadURL(server.URL("/missing"));
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; }));
  EXPECT_EQ(w->Count("error"), 0u);
  EXPECT_EQ(RunScript("document.body.innerText"), "not here");

  // A 500 with nothing in its body is shown as sent too.
  w->events.clear();
  w->Web()->LoadURL(server.URL("/failing-empty"));
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; }));
  EXPECT_EQ(w->Count("error"), 0u);

  // A load replaced by another before it completes is no failure.
  w->events.clear();
  w->Web()->LoadURL(server.URL("/slow"));
  ASSERT_TRUE(WaitFor([&] { return w->Count("begin") == 1; }));
  w->Web()->LoadURL(server.URL("/fast"));
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; }));
  Pump(300);
  EXPECT_EQ(w->Count("error"), 0u) << ::testing::PrintToString(w->events);

  // A slow page begins, reports progress, completes once.
  w->events.clear();
  w->progress.clear();
  w->Web()->LoadURL(server.URL("/slow"));
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; }));
  EXPECT_EQ(w->events.front(), "begin " + server.URL("/slow"));
  EXPECT_EQ(w->Count("error"), 0u);
  EXPECT_GE(w->progress.size(), 2u);
}

TEST_F(HTMLViewerTest, NetworkFailuresRaiseErrorAndOtherURLsAreRefused) {
  std::string refused = "http://127.0.0.1:" + std::to_string(test_support::RefusedPort()) + "/";
  w->Web()->LoadURL(refused);
  ASSERT_TRUE(WaitFor([&] { return w->Count("error") == 1; }));
  EXPECT_EQ(w->Count("complete"), 0u);
  EXPECT_NE(w->codes.at(0), HTMLViewer::kRefusedURLError);

  // Anything but an absolute http/https URL loads nothing and raises Error.
  const char* refused_urls[] = {"", "word", "javascript:alert(1)", "file:///etc/passwd", "ftp://127.0.0.1/x",
                                "http://", "about:blank", " http://127.0.0.1/"};
  for (const char* url : refused_urls) {
    w->events.clear();
    w->codes.clear();
    w->Web()->LoadURL(url);
    ASSERT_TRUE(WaitFor([&] { return w->Count("error") == 1; }, 3000)) << url;
    EXPECT_EQ(w->codes.at(0), HTMLViewer::kRefusedURLError) << url;
    EXPECT_EQ(w->Count("begin"), 0u) << url;
  }
  EXPECT_EQ(server.Requests().size(), 0u);

  // A page that navigates its main frame to another scheme is refused the
  // same way (file: and data: the engine blocks itself: nothing loads).
  // Each case in a window of its own: the engine settles a refused scheme
  // later, and would end whatever load that page began meanwhile.
  for (const char* target : {"ftp://127.0.0.1/x", "data:text/html,hi", "file:///etc/passwd"}) {
    w->Close();
    w = Window::New<WebWindow>();
    w->Web()->LoadURL(server.URL("/fast"));
    ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; })) << target;
    RunScript(QString("window.location.href = '%1'; 1").arg(target));
    std::string t = target;
    if (t.rfind("file:", 0) != 0 && t.rfind("data:", 0) != 0) {
      ASSERT_TRUE(WaitFor([&] { return w->Count("error") == 1; }, 5000)) << target;
      EXPECT_EQ(w->codes.back(), HTMLViewer::kRefusedURLError);
    } else {
      Pump(300);
    }
    EXPECT_EQ(w->Web()->URL(), server.URL("/fast")) << target;
    EXPECT_EQ(w->Count("begin"), 1u) << target;
  }
}

TEST_F(HTMLViewerTest, FailuresWithoutAnHTTPStatusRaiseError) {
  // The engine's own network errors carry no page to show: each one is an
  // Error, never a blank page that completes.
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"empty reply", "/empty"},
      {"redirect loop", "/loop"},
      {"redirect to file:", "/redirect-to?file%3A%2F%2F%2Fetc%2Fpasswd"},
      {"redirect to data:", "/redirect-to?data%3Atext%2Fhtml%2Chi"},
      {"redirect to javascript:", "/redirect-to?javascript%3Aalert(1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w->Close();
    w = Window::New<WebWindow>();
    w->Web()->LoadURL(server.URL(c.path));
    EXPECT_TRUE(WaitFor([&] { return w->Count("error") >= 1 || w->Count("complete") >= 1; }, 10000));
    Pump(300);
    EXPECT_EQ(w->Count("error"), 1u) << ::testing::PrintToString(w->events);
    EXPECT_EQ(w->Count("complete"), 0u) << ::testing::PrintToString(w->events);
  }
}

TEST_F(HTMLViewerTest, AURLLongerThanTheEngineTakesRaisesError) {
  // The engine drops a URL over 2 MiB without a word: no load, no event.
  std::string base = server.URL("/fast?");
  const size_t limit = 2 * 1024 * 1024;
  w->Web()->LoadURL(base + std::string(limit + 1 - base.size(), 'a'));
  ASSERT_TRUE(WaitFor([&] { return w->Count("error") == 1; }, 5000));
  EXPECT_EQ(w->codes.at(0), HTMLViewer::kRefusedURLError);
  EXPECT_EQ(w->Count("begin"), 0u);

  // At the limit it loads.
  w->events.clear();
  w->Web()->LoadURL(base + std::string(limit - base.size(), 'a'));
  ASSERT_TRUE(WaitFor([&] { return w->Count("begin") == 1; }, 10000)) << ::testing::PrintToString(w->events);
  EXPECT_EQ(w->Count("error"), 0u);
}

// One run of the client as a separate process: the steps below, in a data
// home the test gives it.
class WebRun : public ::testing::Test {};

TEST_F(WebRun, DISABLED_SetCookie) {
  setenv("XDG_DATA_HOME", getenv("LUMETRA_WEB_RUN_HOME"), 1);
  PageServer server;
  auto w = Window::New<WebWindow>();
  w->Web()->LoadURL(server.URL("/set-cookie"));
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; }));
  // The engine writes its cookie store in the background; a run that ends
  // within a moment of the page can end before the write.
  Pump(1500);
  w->Close();
  Pump(100);
}

TEST_F(WebRun, DISABLED_SendCookie) {
  setenv("XDG_DATA_HOME", getenv("LUMETRA_WEB_RUN_HOME"), 1);
  PageServer server;
  auto w = Window::New<WebWindow>();
  w->Web()->LoadURL(server.URL("/fast"));
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; }));
  ASSERT_EQ(server.Cookies("/fast"), std::vector<std::string>{"lumetra=kept"});
  w->Close();
  Pump(100);
}

TEST_F(HTMLViewerTest, CookiesAreKeptBetweenRuns) {
  QTemporaryDir home;
  auto run = [&](const char* step) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LUMETRA_WEB_RUN_HOME", home.path());
    auto child = test_support::RunChild(
        QCoreApplication::applicationFilePath(),
        {QString("--gtest_filter=WebRun.DISABLED_%1").arg(step), "--gtest_also_run_disabled_tests"}, env);
    EXPECT_TRUE(child.ended) << step;
    EXPECT_EQ(child.exit_code, 0) << step << child.output;
  };
  run("SetCookie");
  run("SendCookie");
}

TEST_F(HTMLViewerTest, TheProfileIsKeptInTheClientsDataFolder) {
  QWebEngineProfile* profile = w->Web()->View()->page()->profile();
  EXPECT_FALSE(profile->isOffTheRecord());
  EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
  std::string web = std::string(getenv("XDG_DATA_HOME")) + "/com.quorv.lumetra/web";
  EXPECT_EQ(profile->persistentStoragePath().toStdString(), web + "/storage");
  struct stat st {};
  ASSERT_EQ(stat(web.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(profile->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
}

TEST_F(HTMLViewerTest, EditCommandsActOnThePage) {
  w->Web()->LoadURL(server.URL("/edit"));
  ASSERT_TRUE(WaitFor([&] { return w->Count("complete") == 1; }));
  w->Web()->View()->setFocus();
  RunScript("document.getElementById('t').focus(); 1");
  EXPECT_TRUE(w->Web()->_EditSelectAll_Action());
  EXPECT_TRUE(w->Web()->_EditCopy_Action());
  ASSERT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->text() == "hello"; }, 5000));
  EXPECT_TRUE(w->Web()->_EditCut_Action());
  ASSERT_TRUE(WaitFor([&] { return RunScript("document.getElementById('t').value") == ""; }, 5000));
  EXPECT_TRUE(w->Web()->_EditPaste_Action());
  ASSERT_TRUE(WaitFor([&] { return RunScript("document.getElementById('t').value") == "hello"; }, 5000));
  EXPECT_TRUE(w->Web()->_EditSelectAll_Action());
  // Edit commands and keys reach the page on separate channels: as a user
  // would, let the selection land before pressing Delete.
  ASSERT_TRUE(WaitFor([&] {
    return RunScript("var t = document.getElementById('t'); t.selectionStart + ',' + t.selectionEnd") == "0,5";
  }, 5000));
  // Delete is a key press, which only the focused page widget of the active
  // window receives, as when a user chooses the command.
  w->NativeWidget()->activateWindow();
  w->Web()->View()->setFocus();
  ASSERT_TRUE(WaitFor([&] {
    QWidget* proxy = w->Web()->View()->focusProxy();
    return proxy && proxy->hasFocus();
  }, 5000));
  EXPECT_TRUE(w->Web()->_EditClear_Action());
  EXPECT_TRUE(WaitFor([&] { return RunScript("document.getElementById('t').value") == ""; }, 5000));
}

}  // namespace
