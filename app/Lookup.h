// Controls and menu items found by name; a missing one raises
// NilObjectException instead of handing out a null pointer.
#pragma once

#include <string>

#include "platform/core/Exceptions.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Window.h"

template <class C>
C* RequiredControl(const Window& window, const std::string& name) {
  C* control = window.Control<C>(name);
  if (!control) throw NilObjectException("The window has no control " + name + ".");
  return control;
}

template <class I>
I* RequiredMenuItem(const MenuBar* bar, const std::string& name) {
  I* item = bar ? dynamic_cast<I*>(bar->FindItem(name)) : nullptr;
  if (!item) throw NilObjectException("The menu bar has no item " + name + ".");
  return item;
}
