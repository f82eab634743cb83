/*
 * Plays a user's part against windows whose handlers may block in nested event loops. Run starts a
 * timer, then the start action; each tick checks the current step's condition and posts its action
 * once that holds. The free functions below are what conditions and actions are built from: real
 * input events, window state and pictures.
 */
#include "WizardScript.h"

#include <stdlib.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "platform/framework/Dispatch.h"
#include "platform/framework/Window.h"
#include "tests/app/ShellTestSupport.h"

namespace wizard_test {

Script& Script::Then(std::string name, Condition until, Action action) {
  steps_.push_back({std::move(name), std::move(until), std::move(action)});
  return *this;
}

bool Script::Run(Action start, int step_timeout_ms) {
  struct State {
    size_t next = 0;
    bool busy = false;  // an action is posted and has not begun
    bool failed = false;
    QDeadlineTimer deadline;
  };
  // Shared, because a posted action holds the state by itself and does not depend on Run's frame.
  auto state = std::make_shared<State>();
  state->deadline = QDeadlineTimer(step_timeout_ms);
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [this, state, step_timeout_ms] {
    if (state->failed || state->busy || state->next >= steps_.size()) return;
    Step& step = steps_[state->next];
    if (step.until()) {
      state->busy = true;
      Action action = step.action;
      ++state->next;
      // The next step's time starts when this action is posted, so it includes the time the action
      // takes.
      state->deadline = QDeadlineTimer(step_timeout_ms);
      // Posted: the action may wait in a nested loop while this timer goes on.
      QTimer::singleShot(0, qApp, [state, action] {
        // Cleared before the action, not after: an action that blocks in a modal sheet would
        // otherwise stop the very steps that close it.
        state->busy = false;
        Dispatch([&] { action(); });
      });
    } else if (state->deadline.hasExpired()) {
      state->failed = true;
      failed_step = step.name;
      CloseAllWindows();
    }
  });
  // The timer must run before start, which may itself block until later steps have acted.
  tick.start(10);
  Dispatch([&] { start(); });
  // One step's time for each step and one more for start: three steps at 20000 ms give 80000 ms in
  // all.
  bool done = WaitUntil([&] { return state->failed || (state->next >= steps_.size() && !state->busy); },
                        step_timeout_ms * int(steps_.size() + 1));
  tick.stop();
  Spin(20);
  if (!done && failed_step.empty()) failed_step = "(the script as a whole)";
  return done && !state->failed;
}

void Click(const Control& control) {
  QWidget* widget = control.NativeWidget();
  QWidget* top = widget->window();
  QPoint at = widget->mapTo(top, widget->rect().center());
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

void Type(QWidget* widget, const std::string& utf8) {
  for (QChar ch : QString::fromStdString(utf8)) {
    // Plain ASCII goes as a key press; a letter such as é (233) has no char key here, so it is
    // sent as an unknown key that carries its text.
    if (ch.unicode() < 128)
      QTest::keyClick(widget, char(ch.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

void CloseBox(const Window& window) {
  window.NativeWidget()->close();
}

void PressKey(Window& window, int key) {
  QWidget* top = window.NativeWidget();
  // With no focus widget the key goes to the top-level itself.
  QWidget* target = top->focusWidget() ? top->focusWidget() : top;
  QTest::keyClick(target, Qt::Key(key));
}

bool IsActive(const Window& window) { return QApplication::activeWindow() == window.NativeWidget(); }

bool Shown(const Control& control) { return control.NativeWidget() && control.NativeWidget()->isVisible(); }

void Screenshot(const Window& window, const std::string& name, const Window* owner) {
  const char* dir = getenv("LUMETRA_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  QDir().mkpath(QString::fromUtf8(dir));
  QPixmap picture = window.NativeWidget()->grab();
  if (owner) {
    QPixmap under = owner->NativeWidget()->grab();
    QPainter p(&under);
    // An owner at (100, 100) and a sheet at (150, 130) give the offset (50, 30).
    QPoint offset = window.NativeWidget()->geometry().topLeft() - owner->NativeWidget()->geometry().topLeft();
    p.drawPixmap(offset, picture);
    // The window manager's frame, so that a white sheet stands out.
    p.setPen(QColor(0x99, 0x99, 0x99));
    // Grown by one pixel up and left; as drawRect's outline reaches one past the width and height,
    // the line runs just outside the sheet.
    p.drawRect(QRect(offset, window.NativeWidget()->size()).adjusted(-1, -1, 0, 0));
    p.end();
    picture = under;
  }
  picture.save(QString::fromUtf8(dir) + "/" + QString::fromStdString(name) + ".png");
}

}  // namespace wizard_test
