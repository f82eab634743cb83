// The Qt side of the menu model: a QMenuBar built for one window.
#pragma once

#include <memory>
#include <string>

#include <QKeySequence>

class MenuBar;
class MenuItem;
class QMenuBar;
class QWidget;
class Window;

// Builds the bar's menus (the application menu first) under parent; the
// actions stay in sync with the model and dispatch to the window.
QMenuBar* BuildNativeMenuBar(MenuBar& bar, std::weak_ptr<Window> window, QWidget* parent);
// While a sheet is open over its window, only the bar's application menu
// (About, Quit) can be opened.
void SetNativeMenuBarBlocked(QMenuBar* bar, bool blocked);
// "Cmd+Q" as a key sequence: Cmd is Ctrl here, Option is Alt.
QKeySequence ShortcutFor(const std::string& shortcut);
// Runs what choosing the item does in the given window (nullptr: the
// application alone): the handler chain, then the platform's quit for an
// unhandled quit item.
void RunChosenMenuItem(MenuItem& item, Window* window);
// A top-level widget of the platform's own (the About panel, an alert)
// takes the Quit shortcut as the windows do: it quits as from the frontmost
// window.
void TakeQuitShortcut(QWidget* window);
