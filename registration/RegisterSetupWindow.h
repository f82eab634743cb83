// The registration wizard: four pages on one panel (method, administrator
// credentials, pod and description, registration code). Play on the
// registering sheet opens the content window; every other way out quits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/framework/Window.h"
#include "platform/framework/net/HTTPSocket.h"

// Forward declarations are enough for the types used here as a pointer, a reference or a
// shared_ptr parameter. A source file that calls their members has to include their own headers.
class RegisterWindow;
class RegistrationMethodRadioButton;
class SetupWindowDescriptionTextField;
class SetupWindowTextField;

class RegisterSetupWindow : public Window {
 public:
  // The one wizard: the open one, else a new one (shown by its layout).
  static std::shared_ptr<RegisterSetupWindow> Instance();

  // Kept per wizard and starting as false, so a new wizard never inherits the choice made for an
  // earlier one.
  bool doNotQuitOnClose = false;
  // The latest pods request; replacing it aborts the one before.
  std::unique_ptr<HTTPSocket> socket;

  // The controls.
  Canvas* WindowLogoCanvas() const;
  // Moving through the wizard means setting this panel's value, not opening another window.
  // RegisterWindow counts its panel's pages from 0; counted that way, four pages take the values 0
  // to 3.
  PagePanel* PagePanel1() const;
  SetupWindowTextField* CredsAdminUserNameField() const;
  SetupWindowTextField* CredsPasswordField() const;
  Label* CredsRegisterThisLabel() const;
  Label* CredsAdminUserNameLabel() const;
  Label* CredsPasswordLabel() const;
  PushButton* CredsNextPushButton() const;
  Label* CredsAdminUserNameMissingLabel() const;
  Label* CredsPasswordMissingLabel() const;
  Label* PodsAssignDeviceToAPodLabel() const;
  PopupMenu* PodsAvailablePodsMenu() const;
  Label* CredsDeviceDescriptionLabel() const;
  SetupWindowDescriptionTextField* CredsDeviceDescriptionTextField() const;
  Label* CredsDeviceDescriptionMissingLabel() const;
  Label* PodsAvailablePodsLabel() const;
  PushButton* CredsRegisterPushButton() const;
  Label* PodsPodMissingLabel() const;
  PushButton* PodsBackToCredsPushButton() const;
  PushButton* CodeRegisterPushButton() const;
  SetupWindowTextField* CodeField() const;
  Label* CodeMissingErrorLabel() const;
  Label* HomeHowWouldYouLikeToRegisterThisLabel() const;
  // Within the class this name means the accessor and hides the class declared above, so a member
  // function has to write "class RegistrationMethodRadioButton" to name the type. The result is
  // typed as the base RadioButton.
  RadioButton* RegistrationMethodRadioButton(int64_t index) const;
  Label* HomeCodeRegRadioButtonLabel() const;
  Label* HomeCredsRegRadioButtonLabel() const;
  PushButton* HomeGoToRegistrationMethodPanelPsshButton() const;
  PushButton* CredsBackToSelectRegistrationMethod() const;
  PushButton* CodeBackToSelectRegistrationMethod() const;
  Label* CodeRegisterThisLabel() const;

  // The pods request and its answer.
  void GetPods(const std::string& username, const std::string& password);
  // The optional keeps a missing body (nullopt) apart from an empty one, so it has to be tested
  // before the text is read. The status comes separately: a call here means that an answer
  // arrived, not that it was a good one.
  void GetPodsHandlePageReceived(HTTPSocket& request, const std::string& url, int64_t status,
                                 const std::optional<std::string>& body);
  // For a request that fails with an exception instead of an answer: there is no status or body to
  // look at, only the failure.
  void GetPodsHandleError(HTTPSocket& request, const RuntimeException& failure);
  void hideCodeMissingDataLabels();
  void hideCredsMissingDataLabels();

  // A registering sheet closed with this button.
  virtual void DialogDismissed(RegisterWindow& sheet, PushButton& button);

 protected:
  // Lets Window reach the protected constructor. Friendship is not inherited, so classes derived
  // from Window gain no such access.
  friend class Window;
  // The name is a plain string that the compiler does not check against the class, so renaming the
  // class leaves it unchanged.
  RegisterSetupWindow() : Window("RegisterSetupWindow") {}

  void Layout() override;
  void CreateControls() override;
  // A lambda that calls such a handler by name, as those in RegisterWindow::CreateControls do,
  // reaches a subclass's version because the handler is virtual.
  virtual void WindowLogoCanvas_Open(Canvas& canvas);
  virtual void PagePanel1_Change(PagePanel& panel);
  virtual void CredsAdminUserNameField_GotFocus(SetupWindowTextField& field);
  virtual void CredsPasswordField_GotFocus(SetupWindowTextField& field);
  virtual void CredsRegisterThisLabel_Open(Label& label);
  virtual void CredsNextPushButton_Action(PushButton& button);
  virtual void PodsAssignDeviceToAPodLabel_Open(Label& label);
  virtual void CredsDeviceDescriptionTextField_GotFocus(SetupWindowDescriptionTextField& field);
  virtual void CredsRegisterPushButton_Action(PushButton& button);
  virtual void PodsBackToCredsPushButton_Action(PushButton& button);
  virtual void CodeRegisterPushButton_Action(PushButton& button);
  virtual void CodeField_GotFocus(SetupWindowTextField& field);
  virtual void HomeHowWouldYouLikeToRegisterThisLabel_Open(Label& label);
  virtual void HomeCodeRegRadioButtonLabel_MouseUp(Label& label, int64_t x, int64_t y);
  // Unlike MouseUp, this has a result, so an override must return a value on every path.
  virtual bool HomeCodeRegRadioButtonLabel_MouseDown(Label& label, int64_t x, int64_t y);
  virtual void HomeCredsRegRadioButtonLabel_MouseUp(Label& label, int64_t x, int64_t y);
  virtual bool HomeCredsRegRadioButtonLabel_MouseDown(Label& label, int64_t x, int64_t y);
  virtual void HomeGoToRegistrationMethodPanelPsshButton_Action(PushButton& button);
  virtual void CredsBackToSelectRegistrationMethod_Action(PushButton& button);
  virtual void CodeBackToSelectRegistrationMethod_Action(PushButton& button);
  virtual void CodeRegisterThisLabel_Open(Label& label);
  void Event_Close() override;
  void Event_Open() override;

 private:
  // Opens a registering sheet over the wizard and waits until it closes.
  void ShowRegisterSheet(std::shared_ptr<RegisterWindow> sheet);
};
