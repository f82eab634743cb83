// Drives the wizard as a user would, while its handlers wait in nested
// event loops: steps of "wait until <condition>, then <action>", checked
// from a 10 ms timer that keeps firing inside those waits.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;
class Control;
class Window;

namespace wizard_test {

class Script {
 public:
  using Condition = std::function<bool()>;
  using Action = std::function<void()>;

  // Adds a step; the action runs through the dispatch barrier, posted, so
  // an action that waits (a modal sheet) does not stop the script.
  Script& Then(std::string name, Condition until, Action action);
  Script& Then(std::string name, Action action) { return Then(std::move(name), [] { return true; }, std::move(action)); }
  // Runs `start` (through the barrier), then the steps; true when every
  // step ran in time. A step that waits longer than its time records its
  // name in failed_step and closes every window, so nested waits unwind.
  bool Run(Action start, int step_timeout_ms = 20000);
  std::string failed_step;

 private:
  struct Step {
    std::string name;
    Condition until;
    Action action;
  };
  std::vector<Step> steps_;
};

// Clicks the control's centre through its window's QWindow, the road that
// Qt's modal check guards.
void Click(const Control& control);
// Types the text into the widget, key by key (letters beyond ASCII too).
void Type(QWidget* widget, const std::string& utf8);
// The close request that the window manager sends for the close box.
void CloseBox(const Window& window);
// Return or Escape to the active window's focus.
void PressKey(Window& window, int key);
// The window's top-level is the active window.
bool IsActive(const Window& window);
// True while the control's widget is on screen.
bool Shown(const Control& control);

// Saves the top-level's grab as <name>.png into $LUMETRA_SCREENSHOT_DIR;
// nothing without it. With an owner, the sheet is drawn over its grab at
// the sheet's offset.
void Screenshot(const Window& window, const std::string& name, const Window* owner = nullptr);

}  // namespace wizard_test
