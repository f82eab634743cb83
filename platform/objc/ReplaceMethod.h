/* Putting a stand-in in place of a method GNUstep base has, shared by the
   installers of the Foundation stand-ins. */
#ifndef LUMETRA_REPLACE_METHOD_H
#define LUMETRA_REPLACE_METHOD_H

#include <objc/runtime.h>

/* Puts imp in place of the method cls has or inherits, with that method's
   own type string, and answers the method it stood in for. When there is
   none imp is added with `types`, or nothing is done when types is NULL.
   For a class method pass the metaclass. */
static inline IMP ReplaceMethod(Class cls, SEL selector, IMP imp, const char* types) {
  Method m = class_getInstanceMethod(cls, selector);
  if (m == NULL && types == NULL) return NULL;
  IMP old = m ? method_getImplementation(m) : NULL;
  class_replaceMethod(cls, selector, imp, m ? method_getTypeEncoding(m) : types);
  return old;
}

#endif
