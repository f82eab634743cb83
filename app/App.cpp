#include "app/App.h"

#include "BuildSettings.h"
#include "app/GameWindow.h"
#include "app/MainMenuBar.h"
#include "app/QLXEntryPoint.h"
#include "platform/framework/Window.h"
#include "registration/RegisterSetupWindow.h"
#include "update/Sparkle.h"

App* App::Instance() { return dynamic_cast<App*>(Application::Instance()); }

void App::Event_Open() {
  Sparkle::SetFeedURL(BuildSettings::kFeedURL);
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

// The About panel and the update check are not wired yet.
bool App::_EditAboutQuorvLumetra_Action() { return false; }
bool App::_EditCheckForUpdates_Action() { return false; }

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
