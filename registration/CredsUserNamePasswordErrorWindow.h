// The sheet saying that the service knows no account with the user name
// and password given.
#pragma once

#include "app/LogoBugCanvas.h"
#include "app/SheetWindow.h"

class CredsUserNamePasswordErrorWindow : public SheetWindow {
 public:
  virtual PushButton* OKPushButton() const;
  Label* ErrorText() const;
  LogoBugCanvas* LogoBugCanvas1() const;

 protected:
  friend class Window;
  CredsUserNamePasswordErrorWindow() : SheetWindow("CredsUserNamePasswordErrorWindow") {}
  void Layout() override;
  void CreateControls() override;
  virtual void _CreateControls0();
  virtual void OKPushButton_Action(PushButton& button);
};
