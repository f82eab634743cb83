// The registering sheet and the two error sheets on their own, over a test
// document window.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "app/QLXEntryPoint.h"
#include "platform/core/Exceptions.h"
#include "registration/CredsUserNamePasswordErrorWindow.h"
#include "registration/RegisterErrorWindow.h"
#include "registration/RegisterWindow.h"
#include "support/WizardFixture.h"

using namespace std::chrono_literals;
using namespace wizard_test;
using fake::Reply;

namespace {

// An empty window that gives the sheets something to open over, so that they can be tested without
// the real document window.
class SheetsTestDocument : public Window {
 public:
  SheetsTestDocument() : Window("SheetsTestDocument") {}
};

// Adds an open, active owner window to the wizard fixture. The tests open their sheets over it
// and, where a sheet registers, queue replies on the inherited service first and then wait for the
// sheet's page to change.
class RegistrationSheetsTest : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    owner = Window::New<SheetsTestDocument>();
    owner->NativeWidget()->activateWindow();
    // The window system may grant activation later, so the test waits for it. A fatal failure in
    // SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner->NativeWidget()));
  }
  void TearDown() override {
    // Tears down in the reverse order of SetUp: the window goes while the base fixture is still in
    // place.
    owner.reset();
    WizardFixture::TearDown();
  }
  // The sheet is the active window, so keys reach it.
  void Activate(Window& sheet) {
    sheet.NativeWidget()->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return IsActive(sheet); }));
  }
  static std::vector<std::string> Titles(const std::vector<Label*>& labels) {
    std::vector<std::string> texts;
    for (Label* l : labels) texts.push_back(l->Text());
    return texts;
  }
  // Sheets are given the raw pointer, so the owner has to outlive them. They are locals of the
  // test body and are gone before TearDown releases it.
  std::shared_ptr<SheetsTestDocument> owner;
};

TEST_F(RegistrationSheetsTest, ErrorSheetAnswerFormShowsTheThreeValuesUnderTheFixedMessage) {
  // An error code of 0 is shown as an empty field, not as "0", while a negative code is shown with
  // its sign: 503 with 0 gives "503" and "", and 500 with -7 gives "500" and "-7".
  struct Case {
    int64_t status, code;
    std::string id, status_text, code_text;
  } cases[] = {{503, 0, "abc", "503", ""}, {500, 42, "", "500", "42"}, {500, -7, "x", "500", "-7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status_text + "/" + c.code_text + "/" + c.id);
    auto sheet = Window::New<RegisterErrorWindow>(c.status, c.code, c.id, owner.get());
    EXPECT_TRUE(sheet->NativeWidget()->isVisible());
    EXPECT_EQ(sheet->NativeWidget()->parentWidget(), owner->NativeWidget()) << "over its parent";
    owner->NativeWidget()->close();  // its close box does nothing under a sheet
    EXPECT_TRUE(owner->IsOpen());
    EXPECT_EQ(sheet->Title(), "") << "a sheet has no title of its own";
    EXPECT_EQ(sheet->ErrorText()->Text(), "An error occurred while registering your device.  Please try again.");
    EXPECT_EQ(sheet->StatusCodeValue()->Text(), c.status_text);
    EXPECT_EQ(sheet->ErrorCodeValue()->Text(), c.code_text);
    EXPECT_EQ(sheet->RequestIDValue()->Text(), c.id);
    // The rows stay visible even when their value is empty, as the error code is in the first case
    // and the request ID in the second.
    for (::Control* row : std::vector<::Control*>{sheet->StatusCodeLabel(), sheet->StatusCodeValue(), sheet->ErrorCodeLabel(),
                                                  sheet->ErrorCodeValue(), sheet->RequestIdLabel(), sheet->RequestIDValue()})
      EXPECT_TRUE(Shown(*row)) << row->Name();
    EXPECT_TRUE(sheet->RequestIDValue()->ReadOnly());
    EXPECT_FALSE(sheet->RequestIDValue()->Border());
    EXPECT_EQ(sheet->RequestIDValue()->BackColor(), 0xF1F1F1u);
    if (c.id == "abc") {
      Screenshot(*sheet, "register-error-status");
    }
    // Closed in each round, so that the next sheet opens over an owner that has no other sheet.
    sheet->Close();
  }
}

TEST_F(RegistrationSheetsTest, ErrorSheetMessageFormHidesTheRows) {
  // The argument's type picks the form: a string gives the message form, while two integers and an
  // ID give the form with the three values.
  auto sheet = Window::New<RegisterErrorWindow>(std::string(RegistrationService::kNetworkErrorText), owner.get());
  EXPECT_EQ(sheet->ErrorText()->Text(), RegistrationService::kNetworkErrorText);
  EXPECT_TRUE(Shown(*sheet->ErrorText()));
  EXPECT_TRUE(Shown(*sheet->OKPushButton()));
  // The six controls exist in this form as well; they are hidden, not left out.
  for (::Control* row : std::vector<::Control*>{sheet->StatusCodeLabel(), sheet->StatusCodeValue(), sheet->ErrorCodeLabel(),
                                                sheet->ErrorCodeValue(), sheet->RequestIdLabel(), sheet->RequestIDValue()})
    EXPECT_FALSE(Shown(*row)) << row->Name();
  EXPECT_EQ(sheet->Width(), 600);
  EXPECT_EQ(sheet->Height(), 172);
  Screenshot(*sheet, "register-error-message");
}

TEST_F(RegistrationSheetsTest, ANilParentRaisesAndLeavesNoWindow) {
  // The owner is already open, so the count is compared with the one taken here and not with zero.
  size_t before = Window::OpenWindows().size();
  EXPECT_THROW(Window::New<RegisterErrorWindow>(int64_t(503), int64_t(0), std::string("abc"), nullptr),
               NilObjectException);
  EXPECT_THROW(Window::New<RegisterErrorWindow>(std::string("message"), nullptr), NilObjectException);
  EXPECT_THROW(Window::New<RegisterWindow>(std::string("AB-12"), nullptr), NilObjectException);
  // The registering sheet has two constructors, one taking a code and one taking a number and a
  // description. Both must refuse a missing parent before anything is sent.
  EXPECT_THROW(Window::New<RegisterWindow>(int64_t(7), std::string("desk"), nullptr), NilObjectException);
  EXPECT_EQ(Window::OpenWindows().size(), before);
  // Gives a request sent by mistake time to reach the service before the list is checked.
  Spin(50);
  EXPECT_TRUE(service->Requests().empty()) << "nothing was sent";
}

TEST_F(RegistrationSheetsTest, ReturnAndTheCloseBoxCloseEachErrorSheet) {
  for (bool by_return : {true, false}) {
    SCOPED_TRACE(by_return ? "Return" : "close box");
    // The credentials sheet is made without a parent and appears only through ShowWithin, whereas
    // the other two open over the owner as soon as they are made.
    std::vector<std::shared_ptr<Window>> sheets = {
        Window::New<CredsUserNamePasswordErrorWindow>(),
        Window::New<RegisterErrorWindow>(int64_t(503), int64_t(0), std::string("abc"), owner.get()),
        Window::New<RegisterErrorWindow>(std::string("message"), owner.get())};
    for (auto& sheet : sheets) {
      if (auto* creds = dynamic_cast<CredsUserNamePasswordErrorWindow*>(sheet.get())) creds->ShowWithin(*owner);
      // Several sheets are open at once here, so the one under test has to be made active or the
      // key would go to another.
      Activate(*sheet);
      if (by_return)
        PressKey(*sheet, Qt::Key_Return);
      else
        CloseBox(*sheet);
      EXPECT_FALSE(sheet->IsOpen());
      EXPECT_FALSE(sheet->NativeWidget()->isVisible());
    }
  }
  EXPECT_TRUE(owner->IsOpen());
}

TEST_F(RegistrationSheetsTest, CredentialsSheetShowsItsTextAndMark) {
  auto sheet = Window::New<CredsUserNamePasswordErrorWindow>();
  sheet->ShowWithin(*owner);
  EXPECT_EQ(sheet->NativeWidget()->parentWidget(), owner->NativeWidget());
  owner->NativeWidget()->close();  // its close box does nothing under a sheet
  EXPECT_TRUE(owner->IsOpen());
  EXPECT_EQ(sheet->ErrorText()->Text(),
            "Oops! There is no User Profile with that username and password. Please try again.");
  EXPECT_EQ(sheet->LogoBugCanvas1()->Width(), 75);
  EXPECT_EQ(sheet->LogoBugCanvas1()->Height(), 75);
  EXPECT_EQ(sheet->Title(), "");
  // As the default button it answers Return, which is what lets the keyboard close this sheet.
  EXPECT_TRUE(sheet->OKPushButton()->Default());
  Screenshot(*sheet, "creds-error");
  sheet->OKPushButton()->Push();
  EXPECT_FALSE(sheet->IsOpen());
}

TEST_F(RegistrationSheetsTest, RegisteringSheetSendsOnOpeningAndShowsEachResult) {
  // The delays on the first two answers keep the progress page up long enough to be seen. The
  // third needs none, because the test waits straight for the success page.
  service->Enqueue(Reply::Json(400, R"({"error":"invalid code"})").After(300ms));
  service->Enqueue(Reply::Json(500, R"({"error_code":17})").After(300ms));
  service->Enqueue(Reply::Json(201, R"({"entry_point":"https://lumetra.example/play"})"));
  auto sheet = Window::New<RegisterWindow>(std::string("AB-12"), owner.get());
  EXPECT_EQ(sheet->Title(), "Registering Device");
  EXPECT_EQ(sheet->PagePanel1()->Value(), 0) << "the progress page first";
  EXPECT_TRUE(Shown(*sheet->RegisteringLabel()));
  EXPECT_TRUE(Shown(*sheet->RegisteringProgressWheel()));
  Screenshot(*sheet, "registering-0-progress");
  ASSERT_TRUE(WaitUntil([&] { return service->Requests().size() == 1; })) << "sent on opening";
  EXPECT_EQ(service->Requests()[0].path, RegistrationService::kValidateCodePath);

  // The panel's pages are 0 for progress, 1 for success and 2 for failure.
  ASSERT_TRUE(WaitUntil([&] { return sheet->PagePanel1()->Value() == 2; }));
  EXPECT_EQ(sheet->RegisteringErrorMessage()->Text(), RegistrationService::kInvalidCodeText);
  EXPECT_TRUE(sheet->RegisteringErrorMessage()->Selectable());
  EXPECT_TRUE(Shown(*sheet->TryAgainButton()));
  EXPECT_TRUE(Shown(*sheet->CancelPushButton()));
  Screenshot(*sheet, "registering-2-failed");

  sheet->TryAgainButton()->Push();
  // Checked without waiting: the push itself must switch back to the progress page, so that the
  // old error does not stay up during the new attempt.
  EXPECT_EQ(sheet->PagePanel1()->Value(), 0) << "progress before the answer";
  ASSERT_TRUE(WaitUntil([&] { return sheet->PagePanel1()->Value() == 2; }));
  EXPECT_EQ(sheet->RegisteringErrorMessage()->Text(),
            std::string(RegistrationService::kRegistrationFailureText) + "(500 / 17)");

  sheet->TryAgainButton()->Push();
  ASSERT_TRUE(WaitUntil([&] { return sheet->PagePanel1()->Value() == 1; }));
  EXPECT_EQ(QLXEntryPoint::Value(), "https://lumetra.example/play");
  EXPECT_TRUE(Shown(*sheet->PlayPushButton()));
  EXPECT_TRUE(Shown(*sheet->QuitPushButton()));
  EXPECT_TRUE(sheet->PlayPushButton()->Default());
  Screenshot(*sheet, "registering-1-succeeded");
  Spin(100);
  // Three in all: one on opening and one for each of the two pushes of Try Again. The short spin
  // before this gives a stray request time to arrive.
  EXPECT_EQ(service->Requests().size(), 3u) << "one request per attempt";
  // Success does not close the sheet; it stays until Play or Quit is pushed.
  EXPECT_TRUE(sheet->IsOpen());
}

TEST_F(RegistrationSheetsTest, ClosingButtonsCloseTheSheetBeforeTheOwnerHears) {
  // Cancel needs a failed registration to be on show and the others a successful one, so each
  // round queues the matching answer. The last round checks that a push closes the sheet even when
  // nobody listens.
  for (const char* which : {"Play", "Quit", "Cancel", "Play without a handler"}) {
    SCOPED_TRACE(which);
    std::string name = which;
    bool failure = name == "Cancel";
    service->Enqueue(failure ? Reply::Json(400, R"({"error":"invalid code"})")
                             : Reply::Json(201, R"({"entry_point":"https://lumetra.example/play"})"));
    auto sheet = Window::New<RegisterWindow>(std::string("AB-12"), owner.get());
    std::vector<std::string> heard;
    bool handler = name.find("without") == std::string::npos;
    if (handler)
      sheet->DialogDismissed.AddHandler([&](RegisterWindow& s, PushButton& b) {
        // IsOpen is read inside the handler, so the recorded text tells whether the sheet had
        // already closed when the owner was told.
        heard.push_back(b.Name() + (s.IsOpen() ? " open" : " closed"));
      });
    ASSERT_TRUE(WaitUntil([&] { return sheet->PagePanel1()->Value() == (failure ? 2 : 1); }));
    PushButton* button = name == "Quit" ? sheet->QuitPushButton()
                         : failure      ? sheet->CancelPushButton()
                                        : sheet->PlayPushButton();
    Click(*button);
    EXPECT_FALSE(sheet->IsOpen());
    if (handler) {
      // Comparing the whole vector also proves that the handler ran exactly once.
      EXPECT_EQ(heard, std::vector<std::string>{button->Name() + " closed"});
    }
  }
}

TEST_F(RegistrationSheetsTest, OnlyTheFailurePageAnswersEscapeAndNothingClosesTheProgressPage) {
  // The first sheet gets this answer. Its 500 ms delay leaves time to try the keys and the close
  // box while the progress page is still up.
  service->Enqueue(Reply::Json(201, R"({"entry_point":"https://lumetra.example/play"})").After(500ms));
  service->Enqueue(Reply::Json(400, R"({"error":"invalid code"})"));
  auto sheet = Window::New<RegisterWindow>(std::string("AB-12"), owner.get());
  int dismissed = 0;
  sheet->DialogDismissed.AddHandler([&](RegisterWindow&, PushButton&) { ++dismissed; });
  Activate(*sheet);
  // Progress page: no button shows.
  PressKey(*sheet, Qt::Key_Escape);
  PressKey(*sheet, Qt::Key_Return);
  CloseBox(*sheet);
  EXPECT_TRUE(sheet->IsOpen());
  ASSERT_TRUE(WaitUntil([&] { return sheet->PagePanel1()->Value() == 1; }));
  // Success page: Escape and the close box do nothing.
  PressKey(*sheet, Qt::Key_Escape);
  CloseBox(*sheet);
  EXPECT_TRUE(sheet->IsOpen());
  // Covers both pages tried so far: neither the keys nor the close box may reach the handler.
  EXPECT_EQ(dismissed, 0);
  // A second sheet on its failure page: Escape is Cancel.
  auto failing = Window::New<RegisterWindow>(std::string("AB-12"), owner.get());
  // Keeps the button's address, so the test can check that Escape is reported as the Cancel button
  // itself and not merely as some dismissal.
  PushButton* pressed = nullptr;
  failing->DialogDismissed.AddHandler([&](RegisterWindow&, PushButton& b) { pressed = &b; });
  // Escape has an effect only on the failure page, so the key must wait until that page is
  // showing.
  ASSERT_TRUE(WaitUntil([&] { return failing->PagePanel1()->Value() == 2; }));
  Activate(*failing);
  PressKey(*failing, Qt::Key_Escape);
  EXPECT_FALSE(failing->IsOpen());
  EXPECT_EQ(pressed, failing->CancelPushButton());
  // The first sheet is still open on its success page, where the close box has no effect, so the
  // test closes it from code.
  sheet->Close();
}

}  // namespace
