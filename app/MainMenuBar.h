// The one menu bar (File, Edit, View), built in code on first use and shared
// by the application and the content window. It holds no behaviour: the
// commands are served by handlers bound by item name elsewhere.
#pragma once

#include "platform/framework/Menu.h"

class MainMenuBar : public MenuBar {
 public:
  // The shared instance, built on the first call; never replaced.
  static MainMenuBar* Instance();

 protected:
  MainMenuBar();
  virtual void FileMenu();
  virtual void EditMenu();
  virtual void ViewMenu();

 private:
  enum class Kind { Plain, ApplicationMenu, Quit };
  void AddMenu(const std::string& name, const std::string& text);
  // Appends an item to the menu found on the bar by name (afresh each time);
  // a shortcut of nullptr leaves it unset (the separators).
  void AddItem(const std::string& menu, Kind kind, const std::string& name, const std::string& text,
               const char* shortcut);
};
