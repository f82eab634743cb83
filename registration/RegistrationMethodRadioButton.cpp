/*
 * Passes the constructor's index on through SetIndex, after the base is default-built.
 */
#include "registration/RegistrationMethodRadioButton.h"

RegistrationMethodRadioButton::RegistrationMethodRadioButton(int64_t index) { SetIndex(index); }
