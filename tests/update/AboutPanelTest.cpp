// The About command and the platform's About panel, from a bundle whose
// Info gives every line (or, for the bare program, none).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <string>
#include <vector>

#include "app/App.h"
#include "foundation/core/Functions.h"
#include "platform/framework/Window.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/update/UpdateTestSupport.h"

using objc::Send;

namespace {

// Counts hidden panels too, since a closed dialog that still exists stays among the top-level
// widgets. That is what lets the tests tell a panel shown again from a second one.
std::vector<QDialog*> Panels() {
  std::vector<QDialog*> panels;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->objectName() == "AboutPanel")
      panels.push_back(dialog);
  return panels;
}

// Also checks that each label is plain text, so markup in a bundle's Info would show as typed
// instead of being rendered.
std::vector<std::string> Lines(QDialog* panel) {
  std::vector<std::string> lines;
  for (QLabel* label : panel->findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    lines.push_back(label->text().toStdString());
  }
  return lines;
}

#ifdef LUMETRA_BARE_BUNDLE
class AboutPanelWithoutInfo : public ShellTest {
 protected:
  void TearDown() override {
    // Alerts are closed while the base fixture is still set up, before its own teardown runs.
    updatetest::CloseAlerts();
    ShellTest::TearDown();
  }
};
// The macro lets the same test bodies build under either suite name, depending on which bundle the
// binary is built for.
#define ABOUT_SUITE AboutPanelWithoutInfo
#else
class AboutPanel : public ShellTest {
 protected:
  void TearDown() override {
    updatetest::CloseAlerts();
    ShellTest::TearDown();
  }
};
#define ABOUT_SUITE AboutPanel
#endif

// Opens the panel by three roads in turn: the menu command, the action method and ShowAboutWindow.
// Each must end at the same dialog.
TEST_F(ABOUT_SUITE, CommandShowsOneNonModalPanelAndBringsItBack) {
  App* app = App::Instance();
  ASSERT_NE(app, nullptr);
  EXPECT_TRUE(app->HandleMenuItem("EditAboutQuorvLumetra"));
  ASSERT_EQ(Panels().size(), 1u);
  QDialog* panel = Panels().front();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(panel->isModal());
  EXPECT_EQ(panel->windowModality(), Qt::NonModal);
#ifdef LUMETRA_BARE_BUNDLE
  EXPECT_EQ(panel->windowTitle().toStdString(), "About about_bare_tests");
  EXPECT_TRUE(Lines(panel).empty());
#else
  EXPECT_EQ(panel->windowTitle().toStdString(), "About Update Test");
  EXPECT_EQ(Lines(panel),
            (std::vector<std::string>{"Update Test", "Version 1.4 (1.4.0)", "© Update Test"}));
#endif
  // Leaves 100 pixels beyond the title's text, so a panel with few or no lines is still wide
  // enough for its title.
  EXPECT_GT(panel->width(), panel->fontMetrics().horizontalAdvance(panel->windowTitle()) + 100);
  // Neither a document window nor a reason to end the run.
  EXPECT_TRUE(Window::OpenWindows().empty());

  // Again: the same panel, in front; also after the user closed it.
  EXPECT_TRUE(app->_EditAboutQuorvLumetra_Action());
  // Compares pointers, so closing one panel and making another would fail even though the count
  // stays at one.
  EXPECT_EQ(Panels(), std::vector<QDialog*>{panel});
  panel->close();
  EXPECT_FALSE(panel->isVisible());
  app->ShowAboutWindow();
  EXPECT_EQ(Panels(), std::vector<QDialog*>{panel});
  EXPECT_TRUE(panel->isVisible());
  // Serves pending events first, so that the last check also covers what they set off.
  Spin(50);
  EXPECT_TRUE(unhandled_.empty());
}

// Goes through the Objective-C class directly, without App's command. Both lookups must find one
// class, and repeated sharedApplication calls one object.
TEST_F(ABOUT_SUITE, SharedApplicationIsOneObjectAndNilOptionsAreTheEmptyOnes) {
  Class cls = Foundation::NSClassFromString("NSApplication");
  EXPECT_EQ(cls, updatetest::ClassNamed("NSApplication"));
  ASSERT_NE(cls, nullptr);
  id application = Send<id>(cls, "sharedApplication");
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(Send<id>(cls, "sharedApplication"), application);
  // Null options must still bring up a visible panel.
  Send(application, "orderFrontStandardAboutPanelWithOptions:", nullptr);
  ASSERT_EQ(Panels().size(), 1u);
  EXPECT_TRUE(Panels().front()->isVisible());
}

}  // namespace
