// The application object and the start-up of the Qt application.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

class MenuBar;

namespace Framework {
// Creates the Qt application; the first thing main does. When a Qt
// application already exists (tests make their own), only names it.
void Initialise(int& argc, char** argv);
// Every window shows the bundle's picture of this name ("<name>.png" and its
// "@2x" variant in Resources) as its icon.
void SetApplicationIcon(const std::string& picture_name);
void EnableHiDPI();       // start-up step 1
void RegisterPlugins();   // start-up step 2 (the web engine)
// Raises the application's Open once the loop runs, runs the loop, raises
// Close; answers the exit code.
int Run();
// The folder of the application bundle (the executable's folder,
// QuorvLumetra.app); tests may point it elsewhere.
std::string BundleFolder();
void SetBundleFolder(const std::string& path);
// The default handling of an unhandled exception shows one message box;
// tests turn it off.
void SetMessageBoxEnabled(bool enabled);
// The default handling itself: one log line, the message box, quit with 1.
void DefaultUnhandledException(RuntimeException& e);
// True while Run's event loop runs.
bool Running();
// The exit code asked for by Quit or the default handling, -1 when none (a
// quit outside Run only records it: tests read it here).
int RequestedExitCode();
void ResetRequestedExitCode();
void RecordQuit(int code);
}  // namespace Framework

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Instance();  // the registered object, or nullptr
  void Register();                 // makes this the application object

  MenuBar* GetMenuBar() const;
  void SetMenuBar(MenuBar* bar);   // the bar is not owned

  // The last link of the handler chain of a chosen menu item (focused
  // control, then its window, then the application).
  void AddMenuHandler(const std::string& item_name, std::function<bool()> handler);
  bool HasMenuHandler(const std::string& item_name) const;
  bool HandleMenuItem(const std::string& item_name);  // true when a handler took it

  // Ends the run with the given exit code once the current event is handled.
  void Quit(int code = 0);

  virtual void Event_Open() {}
  virtual void Event_Close() {}
  virtual bool Event_UnhandledException(RuntimeException&) { return false; }

 private:
  MenuBar* menu_bar_ = nullptr;
  std::map<std::string, std::vector<std::function<bool()>>> menu_handlers_;
};
