/*
 * Shows a failed pods request in one of two forms. The constructors cannot fill in the controls
 * yet, so they keep their values in answer_ or message_. CreateControls binds the OK button, and
 * Event_Open later writes the kept values into the controls, choosing the form by whether answer_
 * is set.
 */
#include "registration/RegisterErrorWindow.h"

#include "app/Lookup.h"

RegisterErrorWindow::RegisterErrorWindow(int64_t status, int64_t error_code, const std::string& request_id,
                                         Window* parent)
    : SheetWindow("RegisterErrorWindow") {
  bufferParentWindowProperties(parent);
  SetSheetParent(parent);
  answer_ = Answer{status, error_code, request_id};
}

RegisterErrorWindow::RegisterErrorWindow(const std::string& message, Window* parent)
    : SheetWindow("RegisterErrorWindow") {
  bufferParentWindowProperties(parent);
  SetSheetParent(parent);
  message_ = message;
}

// The getter's name, turned into text, is also the key for the lookup, so a getter and its control
// must be renamed together.
#define LUMETRA_CONTROL(Type, Name) \
  Type* RegisterErrorWindow::Name() const { return RequiredControl<Type>(*this, #Name); }
LUMETRA_CONTROL(PushButton, OKPushButton)
LUMETRA_CONTROL(Label, StatusCodeLabel)
LUMETRA_CONTROL(Label, ErrorCodeLabel)
LUMETRA_CONTROL(Label, RequestIdLabel)
LUMETRA_CONTROL(Label, StatusCodeValue)
LUMETRA_CONTROL(Label, ErrorCodeValue)
LUMETRA_CONTROL(TextField, RequestIDValue)
LUMETRA_CONTROL(Label, ErrorText)
LUMETRA_CONTROL(LogoBugCanvas, LogoBugCanvas1)
#undef LUMETRA_CONTROL

void RegisterErrorWindow::Layout() {
  SheetWindow::Layout();
  // The record's "Untitled" was never seen where sheets have no title bar;
  // here it would stand in the dialog's.
  SetTitle("");
}

void RegisterErrorWindow::CreateControls() {
  SheetWindow::CreateControls();
  _CreateControls0();
}

void RegisterErrorWindow::_CreateControls0() {
  OKPushButton()->Action.AddHandler([this](PushButton& b) { OKPushButton_Action(b); });
}

void RegisterErrorWindow::Event_Open() {
  // What the constructor was given, now that the controls exist and before
  // the sheet shows.
  if (answer_) {
    StatusCodeValue()->SetText(std::to_string(answer_->status));
    // An empty text stands for "no code": status 503 with code 0 shows "503" and a blank, not a 0.
    ErrorCodeValue()->SetText(answer_->error_code != 0 ? std::to_string(answer_->error_code) : "");
    RequestIDValue()->SetText(answer_->request_id);
  } else {
    ErrorText()->SetText(message_);
    // Labels and values are hidden in pairs; a row added to the branch above needs its pair hidden
    // here too.
    StatusCodeLabel()->SetVisible(false);
    StatusCodeValue()->SetVisible(false);
    ErrorCodeLabel()->SetVisible(false);
    ErrorCodeValue()->SetVisible(false);
    RequestIdLabel()->SetVisible(false);
    RequestIDValue()->SetVisible(false);
  }
  positionForPlatform();
}

void RegisterErrorWindow::OKPushButton_Action(PushButton&) { Close(); }
