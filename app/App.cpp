#include "app/App.h"

#include "BuildSettings.h"
#include "app/GameWindow.h"
#include "app/MainMenuBar.h"
#include "app/QLXEntryPoint.h"
#include "foundation/NSMutableDictionary.h"
#include "foundation/core/Functions.h"
#include "platform/appkit/AppKit.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Window.h"
#include "platform/objc/Messaging.h"
#include "registration/RegisterSetupWindow.h"
#include "update/SUUpdater.h"
#include "update/Sparkle.h"

App* App::Instance() { return dynamic_cast<App*>(Application::Instance()); }

void App::Event_Open() {
  // Without the update framework only the update command is lost.
  try {
    Sparkle::SetFeedURL(BuildSettings::kFeedURL);
  } catch (const NilObjectException&) {
    DebugLog("Software update is not available: the update framework was not found.");
  }
  std::string entry_point = QLXEntryPoint::Value();
  if (entry_point == "") {
    ShowRegistrationWizard();
    return;
  }
  auto window = Window::New<GameWindow>();
  window->Show();
  window->LoadURL(entry_point);
}

void App::Event_Close() { Sparkle::Cleanup(); }

bool App::Event_UnhandledException(RuntimeException&) { return false; }

bool App::_EditAboutQuorvLumetra_Action() {
  ShowAboutWindow();
  return true;
}

void App::ShowAboutWindow() {
  // Empty options: the panel shows the platform's defaults for the bundle.
  auto options = Foundation::New<Foundation::NSMutableDictionary>(int64_t{20});
  // Looked up by name at every call; without the class nothing is shown.
  Class application_class = Foundation::NSClassFromString("NSApplication");
  id application = objc::Send<id>(application_class, "sharedApplication");
  objc::Send(application, "orderFrontStandardAboutPanelWithOptions:", options->Operator_Convert());
}

bool App::_EditCheckForUpdates_Action() {
  // A missing framework, or one whose updater cannot be loaded, is told to
  // the user; the run goes on.
  Foundation::Ref<Sparkle::SUUpdater> updater;
  try {
    updater = Foundation::New<Sparkle::SUUpdater>();
  } catch (const NilObjectException&) {
    updater = Foundation::Nil;
  }
  if (!updater || updater->Operator_Convert() == nullptr) {
    AppKit::ShowUpdateAlert("error", "Update Error",
                            "Updates cannot be checked: the update component is missing or damaged.");
    return true;
  }
  // The framework reaches the network and the screen only through the host;
  // without it the check could say nothing at all.
  if (Foundation::NSClassFromString("LumetraUpdateHost") == nullptr) {
    AppKit::ShowUpdateAlert("error", "Update Error",
                            "The update information could not be retrieved. The update host is missing.");
    return true;
  }
  updater->CheckForUpdates();
  return true;
}

void ShowRegistrationWizard() { RegisterSetupWindow::Instance()->Show(); }

App& EarlyStartup() {
  Framework::EnableHiDPI();
  Framework::RegisterPlugins();
  // No document file types: the client opens no documents.
  // Lives until the process ends, past the Qt application.
  static App* app = new App();
  app->SetMenuBar(MainMenuBar::Instance());
  app->Register();
  App* registered = App::Instance();
  registered->AddMenuHandler("EditAboutQuorvLumetra",
                             [registered] { return registered->_EditAboutQuorvLumetra_Action(); });
  registered->AddMenuHandler("EditCheckForUpdates",
                             [registered] { return registered->_EditCheckForUpdates_Action(); });
  return *registered;
}
