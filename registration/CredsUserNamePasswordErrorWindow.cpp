#include "registration/CredsUserNamePasswordErrorWindow.h"

#include "app/Lookup.h"

PushButton* CredsUserNamePasswordErrorWindow::OKPushButton() const {
  return RequiredControl<PushButton>(*this, "OKPushButton");
}
Label* CredsUserNamePasswordErrorWindow::ErrorText() const { return RequiredControl<Label>(*this, "ErrorText"); }
LogoBugCanvas* CredsUserNamePasswordErrorWindow::LogoBugCanvas1() const {
  return RequiredControl<LogoBugCanvas>(*this, "LogoBugCanvas1");
}

void CredsUserNamePasswordErrorWindow::Layout() {
  SheetWindow::Layout();
  // The record's "Untitled" was never seen where sheets have no title bar;
  // here it would stand in the dialog's.
  SetTitle("");
}

void CredsUserNamePasswordErrorWindow::CreateControls() {
  SheetWindow::CreateControls();
  _CreateControls0();
}

void CredsUserNamePasswordErrorWindow::_CreateControls0() {
  OKPushButton()->Action.AddHandler([this](PushButton& b) { OKPushButton_Action(b); });
}

void CredsUserNamePasswordErrorWindow::OKPushButton_Action(PushButton&) { Close(); }
