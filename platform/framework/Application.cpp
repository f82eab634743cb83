#include "platform/framework/Application.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QIconEngine>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/appkit/AppKit.h"
#include "platform/core/DebugLog.h"
#include "platform/framework/Dispatch.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Window.h"

namespace {

Application* g_instance = nullptr;
std::unique_ptr<QApplication> g_qt_app;
std::string g_bundle_folder;
bool g_message_box = true;
bool g_running = false;
bool g_reporting = false;  // the default handling is showing its box

void HandleUnhandled(RuntimeException& e) {
  if (Application* app = Application::Instance()) {
    if (app->Event_UnhandledException(e)) return;
  }
  Framework::DefaultUnhandledException(e);
}

void InstallHandler() { SetUnhandledExceptionHandler(HandleUnhandled); }

// The bundle's icon files, read the first time a window system asks for the
// icon: QIcon::addFile decodes a picture at once, and a platform that shows
// no icons (offscreen) never asks.
class BundleIconEngine : public QIconEngine {
 public:
  explicit BundleIconEngine(QStringList files) : files_(std::move(files)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QString key() const override { return QStringLiteral("LumetraBundleIcon"); }
  QIconEngine* clone() const override { return new BundleIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!read_) {
      for (const QString& file : files_) icon_.addFile(file);
      read_ = true;
    }
    return icon_;
  }

  QStringList files_;
  QIcon icon_;
  bool read_ = false;
};

// A platform without a screen (tests, servers).
bool Headless() {
  return QGuiApplication::platformName() == QLatin1String("offscreen") ||
         QGuiApplication::platformName() == QLatin1String("minimal");
}

// SIGTERM (a session ending, `kill`) and SIGINT (Ctrl+C in a terminal) are
// the system asking the application to quit: the run ends as after Quit, so
// windows and the web engine end in order. The handler only writes to a
// socket the event loop watches; a second signal ends the process at once.
int g_signal_fds[2] = {-1, -1};

void OnQuitSignal(int signo) {
  char byte = char(signo);
  ssize_t ignored = ::write(g_signal_fds[0], &byte, 1);
  (void)ignored;
  signal(signo, SIG_DFL);
}

void WatchQuitSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signal_fds) != 0) return;
  auto* notifier = new QSocketNotifier(g_signal_fds[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    char byte;
    ssize_t ignored = ::read(g_signal_fds[1], &byte, 1);
    (void)ignored;
    notifier->setEnabled(false);
    Dispatch([] {
      if (Application* app = Application::Instance())
        app->Quit(0);
      else
        QCoreApplication::exit(0);
    });
  });
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// The Qt application made by Initialise ends before Run returns: its windows,
// the web engine and its profile go while the event loop's objects are still
// there, not during static destruction after main.
void EndQtApplication() {
  if (!g_qt_app) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Whatever a window left (a sheet goes with its parent).
  std::vector<QPointer<QWidget>> tops;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->parentWidget()) tops.emplace_back(w);
  for (auto& w : tops) delete w.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  g_qt_app.reset();
}

}  // namespace

namespace Framework {

void Initialise(int& argc, char** argv) {
  InstallHandler();
  // GNUstep base and the Foundation stand-ins come at the first use of
  // Foundation (objc::LoadFoundation), not here.
  if (!QCoreApplication::instance()) {
    // WebEngine's sandbox cannot start as root; users are never root.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web engine reports its set-up on every start; only failures matter.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\nqt.webenginecontext.debug=false"));
    g_qt_app = std::make_unique<QApplication>(argc, argv);
    // Without a screen there is no OpenGL: the engine draws in software
    // instead of warning that its GL context failed.
    if (Headless()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    WatchQuitSignals();
  }
  // No display name: Qt would append it to every window title, and a
  // window's title is its layout's. The application menu and the About
  // panel carry the application's name themselves.
  QApplication::setApplicationName("QuorvLumetra");
  QApplication::setOrganizationDomain("quorv.com");
  // Windows decide themselves when the run ends (see Window::Close).
  QApplication::setQuitOnLastWindowClosed(false);
}

void SetApplicationIcon(const std::string& picture_name) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QString base = QString::fromStdString(BundleFolder() + "/Resources/" + picture_name);
  QStringList files;
  for (const QString& file : {base + ".png", base + "@2x.png"})
    if (QFileInfo::exists(file)) files << file;
  QGuiApplication::setWindowIcon(QIcon(new BundleIconEngine(files)));
}

void EnableHiDPI() {
  // Qt 6 scales for high-resolution screens on its own; pictures carry their
  // @2x variants (Picture::FromBundle).
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    (void)gui->devicePixelRatio();
}

void RegisterPlugins() {
  // The built-in control kinds, the web view among them.
  (void)MakeControl("Label");
  AppKit::RegisterAdditions();
}

int Run() {
  InstallHandler();
  // A quit asked for before the loop (an unhandled exception during
  // start-up) ends the run before it begins.
  if (int early = RequestedExitCode(); early >= 0) {
    ResetRequestedExitCode();
    EndQtApplication();
    return early;
  }
  g_running = true;
  QTimer::singleShot(0, [] {
    Dispatch([] {
      if (Application* app = Application::Instance()) app->Event_Open();
    });
  });
  int code = QApplication::exec();
  g_running = false;
  // The run ends: the windows close (their Close events), then the
  // application's Close; nothing of theirs outlives the Qt application.
  Dispatch([] {
    for (auto& w : std::vector<std::shared_ptr<Window>>(Window::OpenWindows())) w->Close();
  });
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Dispatch([] {
    if (Application* app = Application::Instance()) app->Event_Close();
  });
  ResetRequestedExitCode();
  EndQtApplication();
  return code;
}

bool Running() { return g_running; }

std::string BundleFolder() {
  if (!g_bundle_folder.empty()) return g_bundle_folder;
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  return ".";
}

void SetBundleFolder(const std::string& path) { g_bundle_folder = path; }

void SetMessageBoxEnabled(bool enabled) { g_message_box = enabled; }

void DefaultUnhandledException(RuntimeException& e) {
  DebugLog(std::string("Unhandled ") + e.TypeName() + ": " + e.Message());
  if (g_reporting) return;  // one box; the run is ending already
  // Nobody could answer a box on a platform without a screen: the run would
  // hang instead of ending.
  if (g_message_box && !Headless() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    g_reporting = true;
    QMessageBox::critical(nullptr, QString::fromStdString(ApplicationMenuTitle()),
                          QString("An exception of class %1 was not handled. The application must shut down.\n\n%2")
                              .arg(e.TypeName(), QString::fromStdString(e.Message())));
    g_reporting = false;
  }
  if (Application* app = Application::Instance())
    app->Quit(1);
  else if (g_running)
    QCoreApplication::exit(1);
  else
    RecordQuit(1);
}

namespace {
int g_requested_exit = -1;
}
void RecordQuit(int code) { g_requested_exit = code; }
int RequestedExitCode() { return g_requested_exit; }
void ResetRequestedExitCode() { g_requested_exit = -1; }

}  // namespace Framework

Application::Application() = default;

Application::~Application() {
  if (g_instance == this) g_instance = nullptr;
}

Application* Application::Instance() { return g_instance; }

void Application::Register() {
  g_instance = this;
  InstallHandler();
}

MenuBar* Application::GetMenuBar() const { return menu_bar_; }

void Application::SetMenuBar(MenuBar* bar) {
  menu_bar_ = bar;
  // Windows without a bar of their own show the application's.
  for (auto& w : Window::OpenWindows())
    if (!w->GetMenuBar()) w->RebuildMenuBar();
}

void Application::AddMenuHandler(const std::string& item_name, std::function<bool()> handler) {
  menu_handlers_[item_name].push_back(std::move(handler));
}

bool Application::HasMenuHandler(const std::string& item_name) const {
  auto it = menu_handlers_.find(item_name);
  return it != menu_handlers_.end() && !it->second.empty();
}

bool Application::HandleMenuItem(const std::string& item_name) {
  auto it = menu_handlers_.find(item_name);
  if (it == menu_handlers_.end()) return false;
  auto handlers = it->second;  // a handler may add more meanwhile
  for (auto& h : handlers)
    if (h()) return true;
  return false;
}

void Application::Quit(int code) {
  Framework::RecordQuit(code);
  if (Framework::Running()) QCoreApplication::exit(code);
}
