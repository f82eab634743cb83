/*
 * Presents a failed page load as a sheet attached to its parent window, finding its controls by
 * name and passing the Try Again press on to whoever subscribed to DialogDismissed.
 */
#include "app/NetworkErrorWindow.h"

#include "app/Lookup.h"

NetworkErrorWindow::NetworkErrorWindow(Window* parent) : SheetWindow("NetworkErrorWindow") {
  bufferParentWindowProperties(parent);
  // Shown by its own construction, over the window it belongs to.
  SetSheetParent(parent);
}

LogoBugCanvas* NetworkErrorWindow::LogoBugCanvas1() const {
  return RequiredControl<LogoBugCanvas>(*this, "LogoBugCanvas1");
}
PushButton* NetworkErrorWindow::TryAgainButton() const { return RequiredControl<PushButton>(*this, "TryAgainButton"); }
Label* NetworkErrorWindow::ErrorText() const { return RequiredControl<Label>(*this, "ErrorText"); }

void NetworkErrorWindow::CreateControls() {
  SheetWindow::CreateControls();
  _CreateControls0();
}

void NetworkErrorWindow::_CreateControls0() {
  TryAgainButton()->Action.AddHandler([this](PushButton& button) { TryAgainButton_Action(button); });
}

void NetworkErrorWindow::TryAgainButton_Action(PushButton& button) {
  // Closing comes before the report because the subscriber may start a new load at once, and a
  // failure of that load opens another sheet.
  Close();
  if (DialogDismissed.HasHandlers()) DialogDismissed.Raise(*this, button);
}

void NetworkErrorWindow::Event_Open() { positionForPlatform(); }
