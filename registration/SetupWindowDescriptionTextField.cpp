/*
 * Styles the field as it opens and completes its cue with a string from the App, which must exist
 * by then.
 */
#include "registration/SetupWindowDescriptionTextField.h"

#include "app/App.h"
#include "platform/core/Exceptions.h"

void SetupWindowDescriptionTextField::Event_Open() {
  SetTextSize(16.0f);
  SetTextColor(0x555555);
  App* app = App::Instance();
  if (!app) throw NilObjectException("No application object is registered.");
  SetCueText(" e.g. Bill's " + app->platformExampleString());
}
