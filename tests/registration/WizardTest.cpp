// The registration wizard, driven end to end against the fake service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>

#include "app/App.h"
#include "app/GameWindow.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "app/QLXEntryPoint.h"
#include "registration/CredsUserNamePasswordErrorWindow.h"
#include "registration/RegisterErrorWindow.h"
#include "registration/RegisterWindow.h"
#include "registration/SetupWindowDescriptionTextField.h"
#include "registration/SetupWindowTextField.h"
#include "support/WizardFixture.h"

using namespace std::chrono_literals;
using namespace wizard_test;

namespace {

class WizardTest : public WizardFixture {
 protected:
  std::shared_ptr<RegisterSetupWindow> OpenWizard() {
    App::Instance()->Event_Open();
    auto w = Window::FindOpen<RegisterSetupWindow>();
    EXPECT_NE(w, nullptr);
    return w;
  }
};

TEST_F(WizardTest, FirstSight) {
  auto w = OpenWizard();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(RegisterSetupWindow::Instance(), w);
  EXPECT_EQ(RegisterSetupWindow::Instance(), w);
  EXPECT_EQ(Window::OpenWindows().size(), 1u);

  QWidget* top = w->NativeWidget();
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(w->Width(), 598);
  EXPECT_EQ(w->Height(), 462);
  EXPECT_EQ(top->minimumSize(), top->maximumSize()) << "fixed size";
  Qt::WindowFlags flags = top->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_EQ(w->Title(), "Registration");
  EXPECT_EQ(w->ShownMenuBar(), MainMenuBar::Instance());
  EXPECT_EQ(w->BackColor(), 0xFFFFFFu);

  EXPECT_EQ(w->PagePanel1()->Value(), 0);
  EXPECT_TRUE(w->RegistrationMethodRadioButton(0)->Value());
  EXPECT_FALSE(w->RegistrationMethodRadioButton(1)->Value());
  EXPECT_EQ(w->RegistrationMethodRadioButton(0)->Top(), 201);
  EXPECT_EQ(w->RegistrationMethodRadioButton(1)->Top(), 256);

  EXPECT_EQ(w->HomeHowWouldYouLikeToRegisterThisLabel()->Text(), "How Would You Like to Register This Mac?");
  EXPECT_EQ(w->CredsRegisterThisLabel()->Text(), "Register this Mac with a Username and Password");
  EXPECT_EQ(w->PodsAssignDeviceToAPodLabel()->Text(), "Assign this Mac to a Pod");
  EXPECT_EQ(w->CodeRegisterThisLabel()->Text(), "Register this Mac with a Registration Code");
  EXPECT_EQ(w->WindowLogoCanvas()->Backdrop(), qlxlogo());
  EXPECT_NE(qlxlogo(), nullptr);

  TextField* fields[] = {w->CredsAdminUserNameField(), w->CredsPasswordField(), w->CodeField(),
                         w->CredsDeviceDescriptionTextField()};
  for (TextField* f : fields) {
    SCOPED_TRACE(f->Name());
    EXPECT_EQ(f->TextSize(), 16);
    EXPECT_EQ(QFontInfo(f->NativeWidget()->font()).pixelSize(), 16);
    EXPECT_EQ(f->TextColor(), 0x555555u);
    EXPECT_EQ(f->Password(), f == w->CredsPasswordField());
    EXPECT_EQ(f->Text(), "");
  }
  EXPECT_EQ(w->CredsDeviceDescriptionTextField()->CueText(), " e.g. Bill's iMac");

  Label* marks[] = {w->CredsAdminUserNameMissingLabel(), w->CredsPasswordMissingLabel(), w->PodsPodMissingLabel(),
                    w->CredsDeviceDescriptionMissingLabel(), w->CodeMissingErrorLabel()};
  for (Label* m : marks) {
    SCOPED_TRACE(m->Name());
    EXPECT_FALSE(m->Visible());
    EXPECT_EQ(m->Text(), "\xEF\xBF\xBD\r");
  }
  EXPECT_EQ(w->PodsAvailablePodsMenu()->ListCount(), 1);
  EXPECT_EQ(w->PodsAvailablePodsMenu()->List(0), "None Selected");
  EXPECT_FALSE(w->doNotQuitOnClose);
  EXPECT_EQ(w->socket, nullptr);
  EXPECT_EQ(Framework::RequestedExitCode(), -1);
  Screenshot(*w, "wizard-0-home");
  for (int page : {1, 2, 3}) {
    w->PagePanel1()->SetValue(page);
    Screenshot(*w, "look-" + std::to_string(page));
  }
}

}  // namespace
