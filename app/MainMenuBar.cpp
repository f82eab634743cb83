/*
 * Builds the menu tree in code. Each of the three menu methods first puts an empty menu on the bar
 * with AddMenu, then fills it through AddItem, which finds that menu by name. Item names are the
 * keys for handlers and for the content window's accessors, so renaming an item here means
 * renaming it there too.
 */
#include "app/MainMenuBar.h"

#include <memory>

#include "platform/core/Exceptions.h"

MainMenuBar* MainMenuBar::Instance() {
  // Filled only once the whole bar is built: a failure leaves it empty.
  static std::unique_ptr<MainMenuBar> shared;
  if (!shared) shared.reset(new MainMenuBar());
  return shared.get();
}

MainMenuBar::MainMenuBar() {
  // The order of these calls is the order on the bar. Being made from the constructor, they reach
  // this class's own versions, never an override in a derived class.
  FileMenu();
  EditMenu();
  ViewMenu();
}

void MainMenuBar::AddMenu(const std::string& name, const std::string& text) {
  auto menu = std::make_unique<MenuItem>();
  menu->SetName(name);
  menu->SetAutoEnable(true);
  menu->SetText(text);
  menu->SetVisible(true);
  menu->SetKeyboardShortcut("");
  Append(std::move(menu));
}

void MainMenuBar::AddItem(const std::string& menu, Kind kind, const std::string& name,
                          const std::string& text, const char* shortcut) {
  // Each Kind needs its case below: without one the item stays null and is then dereferenced.
  std::unique_ptr<MenuItem> item;
  switch (kind) {
    case Kind::Plain: item = std::make_unique<MenuItem>(); break;
    case Kind::ApplicationMenu: item = std::make_unique<ApplicationMenuItem>(); break;
    case Kind::Quit: item = std::make_unique<QuitMenuItem>(); break;
  }
  item->SetName(name);
  item->SetAutoEnable(true);
  item->SetText(text);
  item->SetVisible(true);
  if (shortcut) item->SetKeyboardShortcut(shortcut);
  // The menu must already be on the bar. If it is not, the exception leaves the bar unchanged and
  // the new item is freed with its unique_ptr.
  MenuItem* parent = FindItem(menu);
  if (!parent) throw NilObjectException("No menu named " + menu + " on the menu bar.");
  parent->Append(std::move(item));
}

void MainMenuBar::FileMenu() {
  AddMenu("FileMenu", "&File");
  AddItem("FileMenu", Kind::Quit, "FileQuit", "&Quit", "Cmd+Q");
}

void MainMenuBar::EditMenu() {
  AddMenu("EditMenu", "&Edit");
  AddItem("EditMenu", Kind::Plain, "EditUndo", "&Undo", "Cmd+Z");
  // Separators are ordinary items with the text "-"; they have names so that they can be looked up
  // like the rest.
  AddItem("EditMenu", Kind::Plain, "EditSeparator1", "-", nullptr);
  AddItem("EditMenu", Kind::Plain, "EditCut", "Cu&t", "Cmd+X");
  AddItem("EditMenu", Kind::Plain, "EditCopy", "&Copy", "Cmd+C");
  AddItem("EditMenu", Kind::Plain, "EditPaste", "&Paste", "Cmd+V");
  AddItem("EditMenu", Kind::Plain, "EditClear", "&Delete", "");
  AddItem("EditMenu", Kind::Plain, "EditSeparator2", "-", nullptr);
  AddItem("EditMenu", Kind::Plain, "EditSelectAll", "Select &All", "Cmd+A");
  AddItem("EditMenu", Kind::ApplicationMenu, "EditAboutQuorvLumetra", "About Quorv Lumetra", "");
  AddItem("EditMenu", Kind::ApplicationMenu, "EditCheckForUpdates", "Check For Updates...", "");
}

void MainMenuBar::ViewMenu() {
  // The title keeps its trailing blank.
  AddMenu("ViewMenu", "View ");
  AddItem("ViewMenu", Kind::Plain, "ViewReload", "Reload", "Cmd+R");
  AddItem("ViewMenu", Kind::Plain, "ViewDisplayAsWindow", "Display As Window", "");
}
