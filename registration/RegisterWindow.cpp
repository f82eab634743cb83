/*
 * Runs a registration and shows how it went. The constructor chooses the controller, and from then
 * on both roads look alike: Register() starts an attempt and ReturnRegistrationResult brings its
 * outcome to HandleRegistrationResult. The panel follows along, with page 0 while waiting, 1 for
 * success and 2 for failure. Try Again reuses the same controller, while the other three buttons
 * end the sheet and hand themselves to the DialogDismissed listeners, who can tell by the button
 * what the user chose.
 */
#include "registration/RegisterWindow.h"

#include "app/Lookup.h"
#include "registration/CodeRegisterController.h"
#include "registration/CredsRegisterController.h"

RegisterWindow::RegisterWindow(int64_t zkpodSN, const std::string& description, Window* parent)
    : SheetWindow("RegisterWindow") {
  myRegisterController = std::make_unique<CredsRegisterController>(zkpodSN, description);
  bufferParentWindowProperties(parent);
  SetSheetParent(parent);
}

RegisterWindow::RegisterWindow(const std::string& code, Window* parent) : SheetWindow("RegisterWindow") {
  myRegisterController = std::make_unique<CodeRegisterController>(code);
  bufferParentWindowProperties(parent);
  SetSheetParent(parent);
}

// #Name turns the accessor's name into the lookup key, so accessor and control must be spelled
// alike.
#define LUMETRA_CONTROL(Type, Name) \
  Type* RegisterWindow::Name() const { return RequiredControl<Type>(*this, #Name); }
LUMETRA_CONTROL(PagePanel, PagePanel1)
LUMETRA_CONTROL(ProgressWheel, RegisteringProgressWheel)
LUMETRA_CONTROL(PushButton, PlayPushButton)
LUMETRA_CONTROL(Label, RegistrationFailedLabel)
LUMETRA_CONTROL(Label, RegisteringErrorMessage)
LUMETRA_CONTROL(Label, RegisteringLabel)
LUMETRA_CONTROL(Label, RegistrationSucceededLabel)
LUMETRA_CONTROL(PushButton, QuitPushButton)
LUMETRA_CONTROL(PushButton, TryAgainButton)
LUMETRA_CONTROL(PushButton, CancelPushButton)
LUMETRA_CONTROL(LogoBugCanvas, LogoBugCanvas1)
#undef LUMETRA_CONTROL

void RegisterWindow::CreateControls() {
  SheetWindow::CreateControls();
  PlayPushButton()->Action.AddHandler([this](PushButton& b) { PlayPushButton_Action(b); });
  QuitPushButton()->Action.AddHandler([this](PushButton& b) { QuitPushButton_Action(b); });
  TryAgainButton()->Action.AddHandler([this](PushButton& b) { TryAgainButton_Action(b); });
  CancelPushButton()->Action.AddHandler([this](PushButton& b) { CancelPushButton_Action(b); });
}

void RegisterWindow::Event_Open() {
  // Added before Register(), so that even a result raised during that call is handled.
  myRegisterController->ReturnRegistrationResult.AddHandler(
      [this](RegisterController& c, std::shared_ptr<RegistrationResult> r) { HandleRegistrationResult(c, std::move(r)); });
  myRegisterController->Register();
  positionForPlatform();
}

void RegisterWindow::HandleRegistrationResult(RegisterController&, std::shared_ptr<RegistrationResult> result) {
  if (result->success) {
    PagePanel1()->SetValue(1);
    return;
  }
  // Set before the page turns, so the failure page does not appear with an earlier attempt's
  // message.
  RegisteringErrorMessage()->SetText(result->message);
  PagePanel1()->SetValue(2);
}

void RegisterWindow::TryAgainButton_Action(PushButton&) {
  // Goes first: after Register(), it could cover a result that had already arrived.
  PagePanel1()->SetValue(0);
  myRegisterController->Register();
}

void RegisterWindow::PlayPushButton_Action(PushButton& button) { CloseSheetAndRaiseEventDialogDismissed(button); }
void RegisterWindow::QuitPushButton_Action(PushButton& button) { CloseSheetAndRaiseEventDialogDismissed(button); }
void RegisterWindow::CancelPushButton_Action(PushButton& button) { CloseSheetAndRaiseEventDialogDismissed(button); }

void RegisterWindow::CloseSheetAndRaiseEventDialogDismissed(PushButton& button) {
  // The sheet and the button are still used after this call, so an owner must keep the sheet alive
  // until Raise returns.
  Close();
  DialogDismissed.Raise(*this, button);
}
