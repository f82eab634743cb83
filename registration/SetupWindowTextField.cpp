/*
 * Gives the input its text size and colour when it opens.
 */
#include "registration/SetupWindowTextField.h"

void SetupWindowTextField::Event_Open() {
  SetTextSize(16.0f);
  SetTextColor(0x555555);
}
