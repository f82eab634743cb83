// The sheet telling the user that a page failed to load. Try Again closes
// it, then reports the button to the owner through DialogDismissed.
#pragma once

#include "app/LogoBugCanvas.h"
#include "app/SheetWindow.h"

class NetworkErrorWindow : public SheetWindow {
 public:
  // Raised by Try Again only, after the sheet has closed.
  Event<NetworkErrorWindow, void(PushButton& button)> DialogDismissed;

  virtual LogoBugCanvas* LogoBugCanvas1() const;
  virtual PushButton* TryAgainButton() const;
  Label* ErrorText() const;

 protected:
  void CreateControls() override;
  virtual void _CreateControls0();
  virtual void TryAgainButton_Action(PushButton& button);
  void Event_Open() override;

  friend class Window;
  // Records the parent's geometry before the sheet is built; a missing parent
  // raises NilObjectException and nothing is built.
  explicit NetworkErrorWindow(Window* parent);
};
