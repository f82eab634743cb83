// The "Registering Device" sheet: sends the registration when it opens,
// then shows success (Quit, Play) or failure (Cancel, Try Again). Each
// closing button closes the sheet, then reports itself through
// DialogDismissed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/LogoBugCanvas.h"
#include "app/SheetWindow.h"
#include "registration/RegisterController.h"

class RegisterWindow : public SheetWindow {
 public:
  Event<RegisterWindow, void(PushButton& button)> DialogDismissed;

  std::unique_ptr<RegisterController> myRegisterController;

  PagePanel* PagePanel1() const;
  ProgressWheel* RegisteringProgressWheel() const;
  PushButton* PlayPushButton() const;
  Label* RegistrationFailedLabel() const;
  Label* RegisteringErrorMessage() const;
  Label* RegisteringLabel() const;
  Label* RegistrationSucceededLabel() const;
  PushButton* QuitPushButton() const;
  PushButton* TryAgainButton() const;
  PushButton* CancelPushButton() const;
  LogoBugCanvas* LogoBugCanvas1() const;

  void HandleRegistrationResult(RegisterController& controller, std::shared_ptr<RegistrationResult> result);

 protected:
  friend class Window;
  // The credentials road: the chosen pod and the device's description.
  RegisterWindow(int64_t zkpodSN, const std::string& description, Window* parent);
  // The code road.
  RegisterWindow(const std::string& code, Window* parent);

  void CreateControls() override;
  virtual void PlayPushButton_Action(PushButton& button);
  virtual void QuitPushButton_Action(PushButton& button);
  virtual void TryAgainButton_Action(PushButton& button);
  virtual void CancelPushButton_Action(PushButton& button);
  void Event_Open() override;
  void CloseSheetAndRaiseEventDialogDismissed(PushButton& button);
};
