// The registration wizard, driven end to end against the fake service.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>

#include "tests/support/RefusedPort.h"
#include "app/App.h"
#include "app/GameWindow.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "app/QLXEntryPoint.h"
#include "platform/core/Exceptions.h"
#include "registration/CredsUserNamePasswordErrorWindow.h"
#include "registration/RegisterErrorWindow.h"
#include "registration/RegisterWindow.h"
#include "registration/SetupWindowDescriptionTextField.h"
#include "registration/SetupWindowTextField.h"
#include "support/WizardFixture.h"

using namespace std::chrono_literals;
using namespace wizard_test;
using fake::Reply;

namespace {

// These lookups ask for the open window afresh at each call and give null when there is none,
// which lets script conditions test for a window that has yet to open or has just closed.
std::shared_ptr<RegisterSetupWindow> Wizard() { return Window::FindOpen<RegisterSetupWindow>(); }
std::shared_ptr<RegisterWindow> Registering() { return Window::FindOpen<RegisterWindow>(); }
std::shared_ptr<RegisterErrorWindow> ErrorSheet() { return Window::FindOpen<RegisterErrorWindow>(); }
std::shared_ptr<CredsUserNamePasswordErrorWindow> CredsSheet() {
  return Window::FindOpen<CredsUserNamePasswordErrorWindow>();
}
// With no wizard open the answer is false rather than a crash, so a script can poll this before
// the wizard appears and after it has gone. The tests use page 0 for home, 1 for credentials, 2
// for pods and 3 for the code.
bool OnPage(int page) {
  auto w = Wizard();
  return w && w->PagePanel1()->Value() == page;
}
// The sheet has its own page numbers: 0 while the request runs, 1 for success and 2 for failure.
// It is false while no sheet is open.
bool SheetOnPage(int page) {
  auto s = Registering();
  return s && s->PagePanel1()->Value() == page;
}
// A condition that holds once the time has passed since it was first asked.
Script::Condition After(int ms) {
  // The deadline lives behind a shared pointer because a condition may be copied; with a plain
  // captured value each copy would start its own clock.
  auto started = std::make_shared<std::optional<QDeadlineTimer>>();
  return [started, ms] {
    // The clock starts at the first question, not when the step is added to the script. After(800)
    // therefore counts from the moment the script begins to ask, however long the earlier steps
    // took.
    if (!*started) *started = QDeadlineTimer(ms);
    return (*started)->hasExpired();
  };
}

// The blanks at both ends show that the user name reaches the service untrimmed.
constexpr const char* kUser = " admin ";
// A blank and a two-byte UTF-8 letter test that the password survives typing and JSON unchanged.
// The hex escape ends at the r, which is no hex digit, so the string goes on as plain text from
// there.
constexpr const char* kPassword = "p@ss w\xC3\xB6rd";

// The road helpers just add steps to a script; RunScript then plays them. A test queues its
// replies first, adds a road, adds its own steps for what follows, and runs the whole at the end.
class WizardTest : public WizardFixture {
 protected:
  // A function that returns a value cannot use ASSERT, so a missing wizard is reported here and
  // null is handed back. Callers must check the result themselves before using it.
  std::shared_ptr<RegisterSetupWindow> OpenWizard() {
    App::Instance()->Event_Open();
    auto w = Wizard();
    EXPECT_NE(w, nullptr);
    return w;
  }
  void TearDown() override {
    // Nothing a row did may leak the credentials into the log.
    ExpectNotLogged("admin");
    ExpectNotLogged("p@ss");
    WizardFixture::TearDown();
  }
  void ExpectNothingStored() {
    EXPECT_EQ(QLXEntryPoint::Value(), "");
  }
  // By default the script starts by opening the application; a test whose wizard is already open
  // passes its own start. A timeout is reported with the name of the step that was waiting, but
  // the test goes on, so what follows must cope with windows that did not open.
  void RunScript(Script& script, Script::Action start = [] { App::Instance()->Event_Open(); }) {
    bool ok = script.Run(std::move(start));
    EXPECT_TRUE(ok) << "timed out waiting at: " << script.failed_step;
  }
  // Script steps from the start to the code road's registering sheet.
  void CodeRoad(Script& script, const std::string& code) {
    // The code method is selected when the wizard opens, so pushing on without touching the radio
    // buttons leads to page 3.
    script.Then("home page", [] { return OnPage(0); },
                [] { Click(*Wizard()->HomeGoToRegistrationMethodPanelPsshButton()); });
    // The code is captured by value because the step runs after this helper has returned, when a
    // temporary made from a literal such as \"AB-12\" no longer exists.
    script.Then("code page", [] { return OnPage(3); }, [code] {
      Type(Wizard()->CodeField()->NativeWidget(), code);
      Click(*Wizard()->CodeRegisterPushButton());
    });
  }
  // From the start to the pods page with the three pods.
  void CredsRoadToPods(Script& script) {
    // The click goes to the label beside the radio button, which must select the button as well.
    // The check before moving on tells a label that failed to select from a wrong page afterwards.
    script.Then("home page", [] { return OnPage(0); }, [] {
      Click(*Wizard()->HomeCredsRegRadioButtonLabel());
      EXPECT_TRUE(Wizard()->RegistrationMethodRadioButton(1)->Value());
      Click(*Wizard()->HomeGoToRegistrationMethodPanelPsshButton());
    });
    script.Then("credentials page", [] { return OnPage(1); }, [] {
      Type(Wizard()->CredsAdminUserNameField()->NativeWidget(), kUser);
      Type(Wizard()->CredsPasswordField()->NativeWidget(), kPassword);
      Click(*Wizard()->CredsNextPushButton());
    });
  }
  // Two pods share a name, so a choice can be told apart by serial number alone. 9007199254740993
  // is 2^53 + 1, the first whole number a double cannot hold; passing through a double would turn
  // it into 9007199254740992.
  static Reply ThreePods() {
    return Reply::Json(200, R"({"pods":[{"name":"North","zkpod_sn":11},)"
                            R"({"name":"South","zkpod_sn":9007199254740993},{"name":"North","zkpod_sn":12}]})");
  }
  // Play on the success page opened the content window at the page.
  void ExpectPlayed(const PageServer& pages, const std::string& page) {
    // The ASSERTs leave just this helper, not the calling test, so checks after the call still run
    // when the content window is missing.
    auto game = Window::FindOpen<GameWindow>();
    ASSERT_NE(game, nullptr);
    // The page loads asynchronously. Waiting until the first load is over keeps the checks on hits
    // and log lines from running too early.
    ASSERT_TRUE(WaitUntil([&] { return !game->IsFirstLoad; }));
    EXPECT_TRUE(game->FullScreen());
    // One hit shows that opening the window did not load the page twice.
    EXPECT_EQ(pages.Hits("/fast"), 1);
    EXPECT_EQ(LogLines("Loading URL"), std::vector<std::string>{"Loading URL " + page + "."});
    EXPECT_EQ(Wizard(), nullptr) << "the wizard closed";
    // -1 means that no quit was asked for. Closing the wizard by its close box does ask for one,
    // so closing it through Play has to be told apart from that.
    EXPECT_EQ(Framework::RequestedExitCode(), -1) << "no quit";
    EXPECT_EQ(QLXEntryPoint::Value(), page);
  }
};

TEST_F(WizardTest, FirstSight) {
  auto w = OpenWizard();
  ASSERT_NE(w, nullptr);
  // Asking twice and then counting one open window shows that Instance hands back the open wizard
  // instead of building another.
  EXPECT_EQ(RegisterSetupWindow::Instance(), w);
  EXPECT_EQ(RegisterSetupWindow::Instance(), w);
  EXPECT_EQ(Window::OpenWindows().size(), 1u);

  QWidget* top = w->NativeWidget();
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(w->Width(), 598);
  EXPECT_EQ(w->Height(), 462);
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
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
  // The comparison before this would also hold if both pictures were null, so this rules that out.
  EXPECT_NE(qlxlogo(), nullptr);

  TextField* fields[] = {w->CredsAdminUserNameField(), w->CredsPasswordField(), w->CodeField(),
                         w->CredsDeviceDescriptionTextField()};
  for (TextField* f : fields) {
    SCOPED_TRACE(f->Name());
    EXPECT_EQ(f->TextSize(), 16);
    // QFontInfo describes the font Qt really uses, while TextSize just returns the size that was
    // set; a mismatch in units or a failed font choice would show here.
    EXPECT_EQ(QFontInfo(f->NativeWidget()->font()).pixelSize(), 16);
    EXPECT_EQ(f->TextColor(), 0x555555u);
    // One comparison covers all four fields: the password field must hide its text and the other
    // three must not.
    EXPECT_EQ(f->Password(), f == w->CredsPasswordField());
    EXPECT_EQ(f->Text(), "");
  }
  EXPECT_EQ(w->CredsDeviceDescriptionTextField()->CueText(), " e.g. Bill's iMac");

  Label* marks[] = {w->CredsAdminUserNameMissingLabel(), w->CredsPasswordMissingLabel(), w->PodsPodMissingLabel(),
                    w->CredsDeviceDescriptionMissingLabel(), w->CodeMissingErrorLabel()};
  for (Label* m : marks) {
    SCOPED_TRACE(m->Name());
    EXPECT_FALSE(m->Visible());
    // The text is compared byte for byte, with the carriage return at its end.
    EXPECT_EQ(m->Text(), "\xEF\xBF\xBD\r");
  }
  // Until a list arrives the menu holds this single row. The pods tests rely on it to tell an
  // untouched menu from an empty list, which leaves no rows at all.
  EXPECT_EQ(w->PodsAvailablePodsMenu()->ListCount(), 1);
  EXPECT_EQ(w->PodsAvailablePodsMenu()->List(0), "None Selected");
  EXPECT_FALSE(w->doNotQuitOnClose);
  EXPECT_EQ(w->socket, nullptr);
  EXPECT_EQ(Framework::RequestedExitCode(), -1);
  Screenshot(*w, "wizard-0-home");
}


TEST_F(WizardTest, WithoutTheAppTheDescriptionFieldRaisesAndNoWizardIsLeft) {
  App* app = App::Instance();
  ASSERT_NE(app, nullptr);
  {
    // While this other application is registered, building the wizard must throw instead of giving
    // a window without its description field set up.
    Application other;
    other.Register();
    EXPECT_THROW(RegisterSetupWindow::Instance(), NilObjectException);
    // The real application is registered again before the other one leaves its scope, so the
    // checks below and the teardown find it as the current one.
    app->Register();
  }
  EXPECT_EQ(App::Instance(), app);
  // The exception came halfway through construction, so this makes sure that no half-built wizard
  // stays in the list of open windows.
  EXPECT_TRUE(Window::OpenWindows().empty());
  EXPECT_EQ(Framework::RequestedExitCode(), -1);
}

// ---- roads

TEST_F(WizardTest, CodeRoadThenPlayOpensTheContentWindow) {
  PageServer pages;
  std::string page = pages.URL("/fast");
  // The code road's answer carries the entry point at the top level; the credentials road's answer
  // has it under \"links\".
  service->Enqueue(Reply::Json(201, R"({"entry_point":")" + page + R"("})"));
  // Read on the success page before Play is clicked, this shows that the entry point is stored by
  // the successful answer and does not depend on the button.
  std::string stored_at_success;
  Script script;
  // Blanks before, within and after the code check that nothing is trimmed or normalised on its
  // way to the service.
  CodeRoad(script, " AB-12 cd ");
  script.Then("success page", [] { return SheetOnPage(1); }, [&] {
    stored_at_success = QLXEntryPoint::Value();
    Screenshot(*Registering(), "registering-1-succeeded-over-wizard", Wizard().get());
    Click(*Registering()->PlayPushButton());
  });
  // The last step has nothing to do; it makes the script wait until the window is there, so the
  // checks after the run do not race with it.
  script.Then("content window", [] { return Window::FindOpen<GameWindow>() != nullptr; }, [] {});
  RunScript(script);
  EXPECT_EQ(stored_at_success, page);
  ExpectPlayed(pages, page);
  // This must be an ASSERT: the next statement takes the first request by index, which would read
  // past the end if none had arrived.
  ASSERT_EQ(Paths(), std::vector<std::string>{std::string("POST ") + RegistrationService::kValidateCodePath});
  const JSONObject& body = service->Requests()[0].json->AsObject();
  EXPECT_EQ(body.Value("code").AsString(), " AB-12 cd ") << "sent as typed";
  EXPECT_EQ(body.Value("platform_sn").AsInt64(), 2);
  EXPECT_EQ(LogLines("POST"), std::vector<std::string>{StatusLine(RegistrationService::kValidateCodePath, 201)});
}

TEST_F(WizardTest, CredentialsRoadThenPlaySendsTheChosenPodExactly) {
  PageServer pages;
  std::string page = pages.URL("/fast");
  // The service answers in the order of the queue, so the pod list must go in before the
  // registration's answer.
  service->Enqueue(ThreePods());
  service->Enqueue(Reply::Json(201, R"({"links":{"entry_point":")" + page + R"("}})"));
  Script script;
  CredsRoadToPods(script);
  script.Then("pods page", [] { return OnPage(2); }, [] {
    auto w = Wizard();
    // An arriving list leaves nothing selected, so the user has to choose a pod even though rows
    // are there.
    EXPECT_EQ(w->PodsAvailablePodsMenu()->ListIndex(), -1);
    Screenshot(*w, "wizard-2-pods");
    // Row 1 is South, with the serial number 9007199254740993. The request must carry exactly that
    // number, which fails if the menu or the JSON writer goes through a double.
    w->PodsAvailablePodsMenu()->SetListIndex(1);
    QTest::keyClicks(w->CredsDeviceDescriptionTextField()->NativeWidget(), "Bill's iMac");
    Click(*w->CredsRegisterPushButton());
  });
  script.Then("success page", [] { return SheetOnPage(1); }, [] { Click(*Registering()->PlayPushButton()); });
  script.Then("content window", [] { return Window::FindOpen<GameWindow>() != nullptr; }, [] {});
  RunScript(script);
  ExpectPlayed(pages, page);
  // The extra parentheses keep the commas of the braced list from being taken as separators
  // between the macro's arguments.
  ASSERT_EQ(Paths(), (std::vector<std::string>{"POST /devices/pods", std::string("POST ") + RegistrationService::kRegisterPath}));
  const JSONObject& pods = service->Requests()[0].json->AsObject();
  // Counting the members shows that the pods request carries the user name and password and
  // nothing more.
  EXPECT_EQ(pods.Members().size(), 2u);
  EXPECT_EQ(pods.Value("username").AsString(), kUser);
  EXPECT_EQ(pods.Value("password").AsString(), kPassword);
  const JSONObject& reg = service->Requests()[1].json->AsObject();
  EXPECT_EQ(reg.Value("zkpod_sn").AsInt64(), 9007199254740993LL);
  EXPECT_EQ(reg.Value("description").AsString(), "Bill's iMac");
  EXPECT_EQ(LogLines("POST"), (std::vector<std::string>{StatusLine("/devices/pods", 200),
                                                        StatusLine(RegistrationService::kRegisterPath, 201)}));
}

TEST_F(WizardTest, CodeRoadThenQuitStoresAndQuitsAndTheNextStartPlays) {
  PageServer pages;
  std::string page = pages.URL("/fast");
  service->Enqueue(Reply::Json(201, R"({"entry_point":")" + page + R"("})"));
  Script script;
  CodeRoad(script, "AB-12");
  script.Then("success page", [] { return SheetOnPage(1); }, [] { Click(*Registering()->QuitPushButton()); });
  script.Then("wizard closed", [] { return Wizard() == nullptr; }, [] {});
  RunScript(script);
  EXPECT_EQ(QLXEntryPoint::Value(), page);
  // 0 is a requested quit with a normal exit code; -1 would mean that none was requested.
  EXPECT_EQ(Framework::RequestedExitCode(), 0);
  EXPECT_EQ(Window::FindOpen<GameWindow>(), nullptr);
  // The test stays in one process, so the quit request is cleared by hand before Event_Open stands
  // in for the next start.
  Framework::ResetRequestedExitCode();
  App::Instance()->Event_Open();
  EXPECT_EQ(Wizard(), nullptr);
  auto game = Window::FindOpen<GameWindow>();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(LogLines("Loading URL"), std::vector<std::string>{"Loading URL " + page + "."});
  // The count is still the one request from the first start: the second start went by the stored
  // entry point and did not register again.
  EXPECT_EQ(service->Requests().size(), 1u);
}

TEST_F(WizardTest, CodeRoadInvalidCodeThenCancelKeepsTheCode) {
  service->Enqueue(Reply::Json(400, R"({"error":"invalid code"})"));
  std::string failure;
  Script script;
  CodeRoad(script, "AB-12");
  script.Then("failure page", [] { return SheetOnPage(2); }, [&] {
    failure = Registering()->RegisteringErrorMessage()->Text();
    Screenshot(*Registering(), "registering-2-failed-over-wizard", Wizard().get());
    Click(*Registering()->CancelPushButton());
  });
  script.Then("sheet closed", [] { return Registering() == nullptr; }, [] {});
  RunScript(script);
  EXPECT_EQ(failure, RegistrationService::kInvalidCodeText);
  ASSERT_NE(Wizard(), nullptr);
  // Cancel closes the sheet alone. The wizard is still on the code page with the code in its
  // field, ready to be corrected and sent again.
  EXPECT_EQ(Wizard()->PagePanel1()->Value(), 3);
  EXPECT_EQ(Wizard()->CodeField()->Text(), "AB-12");
  EXPECT_EQ(Framework::RequestedExitCode(), -1);
  ExpectNothingStored();
  EXPECT_EQ(service->Requests().size(), 1u);
}

TEST_F(WizardTest, CodeRoadServerErrorThenTryAgainThenPlay) {
  PageServer pages;
  std::string page = pages.URL("/fast");
  // The sheet shows the status and the error code together, here \"(500 / 17)\". An answer without
  // an error code gives just \"(500)\".
  service->Enqueue(Reply::Json(500, R"({"error_code":17})"));
  service->Enqueue(Reply::Json(201, R"({"entry_point":")" + page + R"("})").After(200ms));
  std::string failure;
  int progress_before_second = -1;
  size_t requests_at_try_again = 0;
  int results = 0;
  Script script;
  CodeRoad(script, "AB-12");
  script.Then("failure page", [] { return SheetOnPage(2); }, [&] {
    auto sheet = Registering();
    failure = sheet->RegisteringErrorMessage()->Text();
    // The handler is added when the failure page is already showing, so that change is not
    // counted. Try Again moves to page 0, which adds nothing, and the success page adds 1; a total
    // above 1 would mean that more than one result was reported.
    sheet->PagePanel1()->Change.AddHandler([&](PagePanel& p) { results += p.Value() != 0; });
    Click(*sheet->TryAgainButton());
    // Both values are read right after the click, before the event loop runs on. The sheet must
    // already be back at page 0, while the service has still seen just the first request.
    progress_before_second = int(sheet->PagePanel1()->Value());
    requests_at_try_again = service->Requests().size();
  });
  script.Then("success page", [] { return SheetOnPage(1); }, [] { Click(*Registering()->PlayPushButton()); });
  script.Then("content window", [] { return Window::FindOpen<GameWindow>() != nullptr; }, [] {});
  RunScript(script);
  EXPECT_EQ(failure, std::string(RegistrationService::kRegistrationFailureText) + "(500 / 17)");
  EXPECT_EQ(progress_before_second, 0);
  EXPECT_EQ(requests_at_try_again, 1u);
  EXPECT_EQ(results, 1);
  EXPECT_EQ(service->Requests().size(), 2u);
  ExpectPlayed(pages, page);
  EXPECT_EQ(LogLines("POST"), (std::vector<std::string>{StatusLine(RegistrationService::kValidateCodePath, 500),
                                                        StatusLine(RegistrationService::kValidateCodePath, 201)}));
}

TEST_F(WizardTest, CredentialsRoadServerErrorThenCancelKeepsPodAndDescription) {
  service->Enqueue(ThreePods());
  service->Enqueue(Reply::Json(500, "{}"));
  std::string failure;
  Script script;
  CredsRoadToPods(script);
  script.Then("pods page", [] { return OnPage(2); }, [] {
    auto w = Wizard();
    // Row 2 is the second pod named North. The request must carry 12, not 11, which proves that
    // the pod is taken from the chosen row and not looked up by name.
    w->PodsAvailablePodsMenu()->SetListIndex(2);
    w->CredsDeviceDescriptionTextField()->SetText("Desk");
    w->CredsRegisterPushButton()->Push();
  });
  script.Then("failure page", [] { return SheetOnPage(2); }, [&] {
    failure = Registering()->RegisteringErrorMessage()->Text();
    Click(*Registering()->CancelPushButton());
  });
  script.Then("sheet closed", [] { return Registering() == nullptr; }, [] {});
  RunScript(script);
  EXPECT_EQ(failure, std::string(RegistrationService::kRegistrationFailureText) + "(500)");
  auto w = Wizard();
  ASSERT_NE(w, nullptr);
  // After Cancel the pods page still has the chosen row and the description, so the user can
  // register again without entering them anew.
  EXPECT_EQ(w->PagePanel1()->Value(), 2);
  EXPECT_EQ(w->PodsAvailablePodsMenu()->ListIndex(), 2);
  EXPECT_EQ(w->CredsDeviceDescriptionTextField()->Text(), "Desk");
  ExpectNothingStored();
  EXPECT_EQ(service->Requests().size(), 2u);
  EXPECT_EQ(service->Requests()[1].json->AsObject().Value("zkpod_sn").AsInt64(), 12);
}

TEST_F(WizardTest, CodeRoadNetworkFailuresShowTheClientsMessage) {
  // This second service is one whose certificate the client must reject. It is created once,
  // outside the loop, because its address goes into the table.
  fake::FakeService untrusted(fake::FakeService::Trust::Untrusted);
  struct Case {
    const char* what;
    std::string base;
    const char* message;
  } cases[] = {
      {"refused", "https://127.0.0.1:" + std::to_string(test_support::RefusedPort()), "The server refused the connection."},
      {"untrusted", untrusted.BaseURL(), "A secure connection to the server could not be made."},
      {"hang", service->BaseURL(), "The server did not answer."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLog();
    RegistrationService::SetBaseURLForTesting(c.base);
    // Just this case reaches the shared service, so a reply is queued for it alone; one queued for
    // the other two would stay behind and answer a later request. The short timeout is set here,
    // in the last case, and so does not touch the others.
    if (std::string(c.what) == "hang") {
      HTTPSocket::SetTimeoutForTesting(300ms);
      service->Enqueue(Reply::Hang());
    }
    std::string failure;
    Script script;
    CodeRoad(script, "AB-12");
    script.Then("failure page", [] { return SheetOnPage(2); }, [&] {
      failure = Registering()->RegisteringErrorMessage()->Text();
      Click(*Registering()->CancelPushButton());
    });
    script.Then("sheet closed", [] { return Registering() == nullptr; }, [] {});
    RunScript(script);
    EXPECT_EQ(failure, c.message);
    // The start itself may say that updates are unavailable (no update
    // framework beside the test program); only the wizard's lines count.
    std::erase_if(log_, [](const std::string& line) { return line.starts_with("Software update"); });
    // A connection that fails before any answer logs the message shown on the sheet, and no status
    // line, since there was no status.
    EXPECT_EQ(log_, std::vector<std::string>{c.message});
    EXPECT_TRUE(OnPage(3));
    ExpectNothingStored();
    // Each pass opens the application anew, so the windows and the requested exit code of the pass
    // before must be gone.
    CloseAllWindows();
    Framework::ResetRequestedExitCode();
  }
}

TEST_F(WizardTest, TheCloseBoxQuitsOnEveryPageAndALatePodsAnswerChangesNothing) {
  // 0 to 3 are the wizard's pages; -1 stands for closing on page 1 while a request is under way.
  for (int page : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE(page);
    Framework::ResetRequestedExitCode();
    auto w = OpenWizard();
    ASSERT_NE(w, nullptr);
    if (page >= 0) {
      w->PagePanel1()->SetValue(page);
    } else {
      // Page 1 with a pods request under way.
      service->Enqueue(ThreePods().After(300ms));
      w->PagePanel1()->SetValue(1);
      w->CredsAdminUserNameField()->SetText("root");
      w->CredsPasswordField()->SetText("pw");
      w->CredsNextPushButton()->Push();
      // The wizard must not be closed before the request has arrived, or there would be no late
      // answer to test. Comparing with 1 works because the earlier passes send nothing.
      ASSERT_TRUE(WaitUntil([&] { return service->Requests().size() == 1; }));
    }
    CloseBox(*w);
    EXPECT_FALSE(w->IsOpen());
    EXPECT_EQ(Framework::RequestedExitCode(), 0);
    // The test gives up its own reference so that it does not keep the closed wizard alive when
    // the late answer comes.
    w.reset();
    // 600 ms is twice the delay of the answer, which leaves time for it to arrive and do harm if
    // it were still handled. The other passes have nothing to wait for.
    Spin(page < 0 ? 600 : 20);
    EXPECT_TRUE(Window::OpenWindows().empty()) << "no sheet came";
    EXPECT_EQ(Wizard(), nullptr);
  }
  // The single request is the one from the last pass; its answer led to no further request.
  EXPECT_EQ(service->Requests().size(), 1u);
  ExpectNothingStored();
}


// ---- pods answers

struct PodsOutcome {
  std::vector<std::string> log;
  int64_t page = -1;
  std::string sheet;  // "", "creds", "message" or "status"
  std::string text;   // the sheet's message
  std::vector<std::string> values;  // status, error code, request id, as shown
  bool rows_shown = false;
  std::vector<std::pair<std::string, int64_t>> rows;
  // -1 is a real answer, meaning that no row is chosen, so the default is -2, which cannot be
  // mistaken for it.
  int64_t list_index = -2;
  std::string user, password;
};

// Turns one answer of the service into plain values. They are copied before the windows close, so
// a test can compare them afterwards without any window being open, and each run begins with a new
// wizard.
class PodsAnswers : public WizardTest {
 protected:
  // Page 1 with both fields filled, Next, the answer; a sheet is read and
  // closed with OK.
  PodsOutcome Run(std::vector<Reply> replies) {
    auto w = OpenWizard();
    PodsOutcome o;
    // The defaults returned here, such as page -1, match no row of the table, so a wizard that did
    // not open makes the comparisons fail as well.
    if (!w) return o;
    w->PagePanel1()->SetValue(1);
    w->CredsAdminUserNameField()->SetText(kUser);
    w->CredsPasswordField()->SetText(kPassword);
    for (auto& r : replies) service->Enqueue(r);
    // Clearing comes after the wizard has opened and before Next is pushed, so the log holds just
    // what the request causes and not the lines of the start.
    ClearLog();
    Script script;
    // An answer ends in one of three ways: the credentials sheet, the error sheet or page 2. On
    // page 2 there is no sheet to read, so the outcome keeps its empty sheet name.
    script.Then("an answer", [] { return ErrorSheet() || CredsSheet() || OnPage(2); }, [&o] {
      if (auto creds = CredsSheet()) {
        o.sheet = "creds";
        o.text = creds->ErrorText()->Text();
        creds->OKPushButton()->Push();
      } else if (auto error = ErrorSheet()) {
        o.text = error->ErrorText()->Text();
        // The error sheet serves two purposes, told apart by whether its status rows can be seen.
        // The error code is not part of the test because it may be empty even when the rows are
        // shown.
        o.rows_shown = Shown(*error->StatusCodeValue()) && Shown(*error->RequestIDValue());
        o.sheet = o.rows_shown ? "status" : "message";
        if (o.rows_shown)
          o.values = {error->StatusCodeValue()->Text(), error->ErrorCodeValue()->Text(),
                      error->RequestIDValue()->Text()};
        // rows_shown is tested first because the values are filled in just when the rows are
        // shown; otherwise index 2 would be past the end of an empty vector.
        if (o.rows_shown && o.values[2] == "abc") Screenshot(*error, "register-error-status-over-wizard", Wizard().get());
        if (!o.rows_shown) Screenshot(*error, "register-error-message-over-wizard", Wizard().get());
        error->OKPushButton()->Push();
      }
    });
    // Without a sheet this holds at once. With one, it waits until OK has taken effect before the
    // wizard's state is read.
    script.Then("the sheet closed", [] { return !ErrorSheet() && !CredsSheet(); }, [] {});
    RunScript(script, [w] { w->CredsNextPushButton()->Push(); });
    o.log = log_;
    o.page = w->PagePanel1()->Value();
    PopupMenu* menu = w->PodsAvailablePodsMenu();
    // A row's tag carries the pod's serial number, which is how two rows with the same name stay
    // distinct.
    for (int64_t i = 0; i < menu->ListCount(); ++i) o.rows.emplace_back(menu->List(i), menu->RowTag(i));
    o.list_index = menu->ListIndex();
    o.user = w->CredsAdminUserNameField()->Text();
    o.password = w->CredsPasswordField()->Text();
    CloseAllWindows();
    Framework::ResetRequestedExitCode();
    return o;
  }
};

TEST_F(PodsAnswers, EachAnswerLeadsToItsPageOrSheet) {
  using Rows = std::vector<std::pair<std::string, int64_t>>;
  // This is the menu as the wizard opens. Finding it after a rejected answer shows that not even
  // part of the list was taken over.
  const Rows untouched = {{"None Selected", 0}};
  const std::string status_line = "POST " + service->BaseURL() + "/devices/pods returned status code ";
  const std::string invalid = RegistrationService::kInvalidPodsJSONLine;
  const std::string network = RegistrationService::kNetworkErrorText;
  // The bytes FF and FE cannot occur in UTF-8, so this body fails at decoding, before any JSON is
  // parsed. It adds no log line, unlike the HTML body, which decodes but is not JSON.
  const std::string bad_bytes = "\xFF\xFE{}";
  const std::string html = "<html><body>Unauthorized</body></html>";
  const std::string creds_text = "Oops! There is no User Profile with that username and password. Please try again.";
  const std::string fixed = "An error occurred while registering your device.  Please try again.";
  // How the table divides: a 200 needs a fully valid list, and one bad pod rejects all of it. 401
  // leads to the credentials sheet whatever the body is. Other statuses show their numbers when
  // the body is absent, is HTML, or is an object whose error code is whole or missing; an array,
  // an error code given as text or bytes that are not UTF-8 give the general message. Serial
  // numbers must be whole and fit 64 signed bits, which 1.5 and 2^64 do not.
  struct Case {
    const char* what;
    Reply reply;
    std::vector<std::string> log_after;  // after the status line
    int64_t page;
    std::string sheet;
    std::vector<std::string> values;
    Rows rows;
  } cases[] = {
      {"a list", ThreePods(), {}, 2, "", {}, {{"North", 11}, {"South", 9007199254740993LL}, {"North", 12}}},
      {"an empty list", Reply::Json(200, R"({"pods":[]})"), {}, 2, "", {}, {}},
      {"200, not JSON", Reply::Raw(200, html), {invalid}, 1, "message", {}, untouched},
      {"200, no pods", Reply::Json(200, "{}"), {}, 1, "message", {}, untouched},
      {"200, pods not an array", Reply::Json(200, R"({"pods":{}})"), {}, 1, "message", {}, untouched},
      {"200, an element not an object", Reply::Json(200, R"({"pods":[1]})"), {}, 1, "message", {}, untouched},
      {"200, a name not text", Reply::Json(200, R"({"pods":[{"name":5,"zkpod_sn":1}]})"), {}, 1, "message", {}, untouched},
      {"200, no serial number", Reply::Json(200, R"({"pods":[{"name":"A"}]})"), {}, 1, "message", {}, untouched},
      {"200, serial number as text", Reply::Json(200, R"({"pods":[{"name":"A","zkpod_sn":"12"}]})"), {}, 1, "message", {}, untouched},
      {"200, serial number 1.5", Reply::Json(200, R"({"pods":[{"name":"A","zkpod_sn":1.5}]})"), {}, 1, "message", {}, untouched},
      {"200, serial number 2^64", Reply::Json(200, R"({"pods":[{"name":"A","zkpod_sn":18446744073709551616}]})"), {}, 1, "message", {}, untouched},
      {"200, a good pod then a bad one", Reply::Json(200, R"({"pods":[{"name":"A","zkpod_sn":1},{"name":"B"}]})"), {}, 1, "message", {}, untouched},
      {"200, not UTF-8", Reply::Raw(200, bad_bytes, "application/json"), {}, 1, "message", {}, untouched},
      {"401, an object", Reply::Json(401, R"({"error":"unauthorized"})"), {}, 1, "creds", {}, untouched},
      {"401, no body", Reply::Raw(401, std::nullopt), {}, 1, "creds", {}, untouched},
      {"401, HTML", Reply::Raw(401, html), {invalid}, 1, "creds", {}, untouched},
      {"401, an array", Reply::Json(401, "[]"), {}, 1, "creds", {}, untouched},
      {"401, text", Reply::Json(401, R"("Unauthorized")"), {}, 1, "creds", {}, untouched},
      {"401, not UTF-8", Reply::Raw(401, bad_bytes, "application/json"), {}, 1, "creds", {}, untouched},
      {"503, no body, a request id", Reply::Raw(503, std::nullopt).With("X-Request-Id", "abc"), {}, 1, "status", {"503", "", "abc"}, untouched},
      {"500, error code 42", Reply::Json(500, R"({"error_code":42})"), {}, 1, "status", {"500", "42", ""}, untouched},
      {"500, error code -7", Reply::Json(500, R"({"error_code":-7})").With("X-Request-Id", "r-7"), {}, 1, "status", {"500", "-7", "r-7"}, untouched},
      {"502, an object, no request id", Reply::Json(502, R"({"message":"bad gateway"})"), {}, 1, "status", {"502", "", ""}, untouched},
      {"500, error code as text", Reply::Json(500, R"({"error_code":"17"})"), {}, 1, "message", {}, untouched},
      {"503, an array", Reply::Json(503, "[]"), {}, 1, "message", {}, untouched},
      {"503, not UTF-8", Reply::Raw(503, bad_bytes, "application/json"), {}, 1, "message", {}, untouched},
      {"503, HTML", Reply::Raw(503, html), {invalid}, 1, "status", {"503", "", ""}, untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PodsOutcome o = Run({c.reply});
    // The expected log is rebuilt for each case: the status line, such as one ending in \"status
    // code 401.\", and then the extra lines of the case in order.
    std::vector<std::string> log = {status_line + std::to_string(c.reply.status) + "."};
    log.insert(log.end(), c.log_after.begin(), c.log_after.end());
    EXPECT_EQ(o.log, log);
    EXPECT_EQ(o.page, c.page);
    EXPECT_EQ(o.sheet, c.sheet);
    if (c.sheet == "message") {
      EXPECT_EQ(o.text, network);
    }
    if (c.sheet == "creds") {
      EXPECT_EQ(o.text, creds_text);
    }
    if (c.sheet == "status") {
      EXPECT_EQ(o.text, fixed);
      EXPECT_EQ(o.values, c.values);
    }
    EXPECT_EQ(o.rows, c.rows);
    // An empty list also counts as a success, so page 2 opens without rows and with nothing
    // chosen.
    if (c.page == 2) {
      EXPECT_EQ(o.list_index, -1) << "no pod chosen";
    }
    EXPECT_EQ(o.user, kUser) << "the fields are kept";
    EXPECT_EQ(o.password, kPassword);
  }
  // As many requests as cases means that no answer, not even a 5xx, led to a retry.
  EXPECT_EQ(service->Requests().size(), std::size(cases));
  ExpectNothingStored();
  // Neither a body nor a request id reaches the log.
  ExpectNotLogged("abc");
  ExpectNotLogged("r-7");
  ExpectNotLogged("Unauthorized");
  ExpectNotLogged("North");
}

TEST_F(PodsAnswers, ARefusedConnectionShowsTheClientsMessageAndLogsNothing) {
  RegistrationService::SetBaseURLForTesting("https://127.0.0.1:" + std::to_string(test_support::RefusedPort()));
  // No reply is queued because the connection fails before any service is reached; a reply left in
  // the queue would serve nobody.
  PodsOutcome o = Run({});
  // The code road logs the same message when the connection is refused; the pods request shows it
  // and writes nothing.
  EXPECT_TRUE(o.log.empty());
  EXPECT_EQ(o.sheet, "message");
  EXPECT_EQ(o.text, "The server refused the connection.");
  EXPECT_EQ(o.page, 1);
}

TEST_F(PodsAnswers, ASecondListReplacesTheFirstAndOnlyTheLatestRequestIsAnswered) {
  auto w = OpenWizard();
  ASSERT_NE(w, nullptr);
  w->PagePanel1()->SetValue(1);
  w->CredsAdminUserNameField()->SetText(kUser);
  w->CredsPasswordField()->SetText(kPassword);
  // The menu is read anew at each call, so the same lambda shows the rows before and after every
  // change.
  auto rows = [&] {
    std::vector<std::string> texts;
    for (int64_t i = 0; i < w->PodsAvailablePodsMenu()->ListCount(); ++i) texts.push_back(w->PodsAvailablePodsMenu()->List(i));
    return texts;
  };
  // A second 200 replaces the first list.
  service->Enqueue(ThreePods());
  w->CredsNextPushButton()->Push();
  ASSERT_TRUE(WaitUntil([] { return OnPage(2); }));
  w->PodsBackToCredsPushButton()->Push();
  EXPECT_EQ(rows().size(), 3u) << "Back keeps the list";
  service->Enqueue(Reply::Json(200, R"({"pods":[{"name":"<b>Pod</b>","zkpod_sn":5}]})"));
  w->CredsNextPushButton()->Push();
  ASSERT_TRUE(WaitUntil([] { return OnPage(2); }));
  // The row keeps its angle brackets, so a name from the service is not interpreted as markup.
  EXPECT_EQ(rows(), std::vector<std::string>{"<b>Pod</b>"}) << "shown as text";

  // Two Nexts in a row, the first answer delayed: only the second counts,
  // whether the first would have been a list or a failure.
  for (Reply first : {Reply::Json(200, R"({"pods":[{"name":"Late","zkpod_sn":1}]})"), Reply::Raw(503, std::nullopt)}) {
    SCOPED_TRACE(first.status);
    w->PodsBackToCredsPushButton()->Push();
    // Earlier parts of the test have sent requests too, so arrivals are measured against this
    // count and not against a fixed number.
    size_t before = service->Requests().size();
    // The first answer is held for 400 ms and the second goes out at once, so the answers arrive
    // in the reverse order of their requests.
    service->Enqueue(first.After(400ms));
    service->Enqueue(Reply::Json(200, R"({"pods":[{"name":"Second","zkpod_sn":2}]})"));
    Script script;
    std::vector<std::string> seen;
    bool sheet = false;
    script.Then("the second list", [] { return OnPage(2); }, [] {});
    // 800 ms is twice the first answer's delay. If that answer were still handled, by then it
    // would have replaced the rows with \"Late\" or opened a sheet.
    script.Then("the first answer's time", After(800), [&] {
      seen = rows();
      sheet = ErrorSheet() || CredsSheet();
      if (sheet) CloseAllWindows();
    });
    RunScript(script, [&] {
      w->CredsNextPushButton()->Push();
      // The first request must be at the service before Next is pushed again. Otherwise it might
      // be given up before it took its reply, and the second request would get the delayed one.
      ASSERT_TRUE(WaitUntil([&] { return service->Requests().size() == before + 1; }));
      w->CredsNextPushButton()->Push();
    });
    EXPECT_EQ(seen, std::vector<std::string>{"Second"});
    EXPECT_FALSE(sheet);
    ASSERT_TRUE(w->IsOpen());
  }

  // Back while a delayed answer is under way: nothing happens afterwards.
  w->PodsBackToCredsPushButton()->Push();
  service->Enqueue(ThreePods().After(300ms));
  size_t before = service->Requests().size();
  w->CredsNextPushButton()->Push();
  ASSERT_TRUE(WaitUntil([&] { return service->Requests().size() == before + 1; }));
  w->CredsBackToSelectRegistrationMethod()->Push();
  // Back lets go of the request at once, so nothing is left to receive the answer that comes 300
  // ms after the request.
  EXPECT_EQ(w->socket, nullptr);
  Spin(600);
  EXPECT_EQ(w->PagePanel1()->Value(), 0);
  // The three pods of the late answer did not come in; the list from the request before is still
  // there.
  EXPECT_EQ(rows(), std::vector<std::string>{"Second"});
  EXPECT_EQ(Window::OpenWindows().size(), 1u) << "no sheet";
}


// ---- marks, focus and navigation

TEST_F(WizardTest, MarksFocusAndNavigation) {
  auto w = OpenWizard();
  ASSERT_NE(w, nullptr);
  // Qt gives keyboard focus to the active window, so the checks on the focused control mean
  // nothing until the wizard is active.
  ASSERT_TRUE(WaitUntil([&] { return IsActive(*w); }));
  Label* user_mark = w->CredsAdminUserNameMissingLabel();
  Label* password_mark = w->CredsPasswordMissingLabel();
  Label* pod_mark = w->PodsPodMissingLabel();
  Label* description_mark = w->CredsDeviceDescriptionMissingLabel();
  Label* code_mark = w->CodeMissingErrorLabel();
  // The order is user name, password, pod, description, code. {true, true, false, false, false}
  // thus means that just the two credentials marks are showing.
  auto marks = [&] {
    return std::vector<bool>{user_mark->Visible(), password_mark->Visible(), pod_mark->Visible(),
                             description_mark->Visible(), code_mark->Visible()};
  };
  using Marks = std::vector<bool>;

  // Page 0, radio buttons untouched: the code page, focus in its field.
  Click(*w->HomeGoToRegistrationMethodPanelPsshButton());
  EXPECT_EQ(w->PagePanel1()->Value(), 3);
  EXPECT_EQ(w->FocusedControl(), w->CodeField());
  // Register with an empty code: the mark, nothing sent. Return in the field
  // pushes Register, not Back.
  PressKey(*w, Qt::Key_Return);
  EXPECT_EQ(w->PagePanel1()->Value(), 3);
  EXPECT_EQ(marks(), (Marks{false, false, false, false, true}));
  Screenshot(*w, "wizard-3-mark");
  // Focusing the code field hides its mark.
  w->CodeField()->NativeWidget()->clearFocus();
  w->CodeField()->SetFocus();
  EXPECT_FALSE(code_mark->Visible());
  // A pasted line end is dropped.
  QApplication::clipboard()->setText("AB-12\r\n");
  EXPECT_TRUE(w->HandleMenuItem("EditPaste"));
  EXPECT_EQ(w->CodeField()->Text(), "AB-12");
  Screenshot(*w, "wizard-3-code");
  // The field is emptied again because the paste filled it, and with a code in it Register would
  // send a request instead of showing the mark.
  w->CodeField()->SetText("");
  w->CodeRegisterPushButton()->Push();
  EXPECT_TRUE(code_mark->Visible());
  Click(*w->CodeBackToSelectRegistrationMethod());
  EXPECT_EQ(w->PagePanel1()->Value(), 0);
  EXPECT_FALSE(code_mark->Visible()) << "a page change hides it";

  // The method labels select their buttons.
  Click(*w->HomeCredsRegRadioButtonLabel());
  EXPECT_TRUE(w->RegistrationMethodRadioButton(1)->Value());
  EXPECT_FALSE(w->RegistrationMethodRadioButton(0)->Value());
  Click(*w->HomeCodeRegRadioButtonLabel());
  EXPECT_TRUE(w->RegistrationMethodRadioButton(0)->Value());
  EXPECT_FALSE(w->RegistrationMethodRadioButton(1)->Value());
  Click(*w->HomeCredsRegRadioButtonLabel());
  Click(*w->HomeGoToRegistrationMethodPanelPsshButton());
  EXPECT_EQ(w->PagePanel1()->Value(), 1);
  EXPECT_EQ(w->FocusedControl(), w->CredsAdminUserNameField());

  // Both empty: both marks; Return pushes Next, not Back.
  PressKey(*w, Qt::Key_Return);
  EXPECT_EQ(w->PagePanel1()->Value(), 1);
  EXPECT_EQ(marks(), (Marks{true, true, false, false, false}));
  Screenshot(*w, "wizard-1-credentials-marks");
  // Only the user name: its mark hides, the password's stays.
  w->CredsAdminUserNameField()->SetText("x");
  w->CredsNextPushButton()->Push();
  EXPECT_EQ(marks(), (Marks{false, true, false, false, false}));
  // Focusing a credentials field hides both.
  w->CredsPasswordField()->SetFocus();
  EXPECT_EQ(marks(), (Marks{false, false, false, false, false}));
  w->CredsAdminUserNameField()->SetText("");
  w->CredsNextPushButton()->Push();
  w->CodeField()->SetFocus();  // hidden on its page: takes no focus
  // The focus was last put in the password field, so this is a real change of focus. It shows that
  // the user name field hides both marks as well.
  w->CredsAdminUserNameField()->SetFocus();
  EXPECT_EQ(marks(), (Marks{false, false, false, false, false}));

  // Blanks count as filled and are sent as they are; a 401 sheet blocks the
  // wizard: a click on its buttons does nothing.
  w->CredsAdminUserNameField()->SetText("  ");
  w->CredsPasswordField()->SetText(" ");
  service->Enqueue(Reply::Json(401, "{}"));
  w->CredsNextPushButton()->Push();
  EXPECT_EQ(marks(), (Marks{false, false, false, false, false}));
  ASSERT_TRUE(WaitUntil([] { return CredsSheet() != nullptr; }));
  ASSERT_EQ(service->Requests().size(), 1u);
  EXPECT_EQ(service->Requests()[0].json->AsObject().Value("username").AsString(), "  ");
  EXPECT_EQ(service->Requests()[0].json->AsObject().Value("password").AsString(), " ");
  // The pointer is kept so that IsOpen can still be asked after OK has closed the sheet, when a
  // new lookup would find nothing.
  auto creds = CredsSheet();
  Screenshot(*creds, "creds-error-over-wizard", w.get());
  // If the sheet let these clicks through, Back would change the page and Next would send a second
  // request; the two checks below cover one each.
  Click(*w->CredsBackToSelectRegistrationMethod());
  Click(*w->CredsNextPushButton());
  EXPECT_EQ(w->PagePanel1()->Value(), 1) << "the sheet blocks the wizard";
  EXPECT_EQ(service->Requests().size(), 1u);
  CloseBox(*w);
  EXPECT_TRUE(w->IsOpen()) << "the close box does nothing while a sheet is up";
  Click(*creds->OKPushButton());
  EXPECT_FALSE(creds->IsOpen());
  EXPECT_EQ(w->CredsAdminUserNameField()->Text(), "  ");

  // Page 2: Next with nothing chosen shows both marks; they stay across Back
  // and Next, and focusing the description does not hide them.
  service->Enqueue(ThreePods());
  // The fields still hold their blanks, which count as filled, so this push sends a request at
  // once.
  w->CredsNextPushButton()->Push();
  ASSERT_TRUE(WaitUntil([] { return OnPage(2); }));
  w->CredsRegisterPushButton()->Push();
  EXPECT_EQ(marks(), (Marks{false, false, true, true, false}));
  Screenshot(*w, "wizard-2-marks");
  w->CredsDeviceDescriptionTextField()->SetFocus();
  EXPECT_EQ(marks(), (Marks{false, false, true, true, false}));
  // The marks of the pods page outlast a page change, while the mark of the code page goes away
  // with one.
  Click(*w->PodsBackToCredsPushButton());
  EXPECT_EQ(w->PagePanel1()->Value(), 1);
  EXPECT_EQ(marks(), (Marks{false, false, true, true, false}));
  // The page is set directly, not through Next, so no further pods request is sent and the list
  // stays as it is.
  w->PagePanel1()->SetValue(2);
  EXPECT_EQ(marks(), (Marks{false, false, true, true, false}));
  // Choosing a row does not hide the mark by itself in this test; Register is pushed again, which
  // clears the pod's mark and keeps that of the empty description.
  w->PodsAvailablePodsMenu()->SetListIndex(0);
  w->CredsRegisterPushButton()->Push();
  EXPECT_EQ(marks(), (Marks{false, false, false, true, false}));
  EXPECT_EQ(Registering(), nullptr);
  // The two requests are the one answered with 401 and the one for the list. Register sent
  // nothing, because one missing entry is enough to hold it back.
  EXPECT_EQ(service->Requests().size(), 2u);
  ExpectNothingStored();
}

}  // namespace
