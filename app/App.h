// The application object and the start-up steps before the event loop.
#pragma once

#include <string>

#include "platform/framework/Application.h"

class App : public Application {
 public:
  App() {}
  // The registered application object, or nullptr.
  static App* Instance();

  // The example device word of the wizard's description field.
  std::string platformExampleString() const { return "iMac"; }

  void Event_Close() override;
  void Event_Open() override;
  bool Event_UnhandledException(RuntimeException& e) override;
  virtual bool _EditAboutQuorvLumetra_Action();
  virtual bool _EditCheckForUpdates_Action();
  // Shows the platform's standard About panel.
  void ShowAboutWindow();
};

// The start-up steps after Framework::Initialise: HiDPI, plug-ins, the one
// App with its menu bar, registered, and the application menu handlers.
// Answers the application object, which lives for the rest of the process.
App& EarlyStartup();

// Shows the registration wizard on a Mac without a stored entry point.
void ShowRegistrationWizard();
