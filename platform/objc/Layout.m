/* Cocoa's own structures as GNUstep declares them: the C++ copies in
   foundation/core/Structures.h assume exactly this layout. */
#import <Foundation/Foundation.h>
#include <stddef.h>

_Static_assert(sizeof(NSPoint) == 16 && offsetof(NSPoint, y) == 8, "NSPoint layout");
_Static_assert(sizeof(NSSize) == 16 && offsetof(NSSize, height) == 8, "NSSize layout");
_Static_assert(sizeof(NSRect) == 32 && offsetof(NSRect, size) == 16, "NSRect layout");
_Static_assert(sizeof(NSRange) == 16 && offsetof(NSRange, length) == 8, "NSRange layout");
_Static_assert(sizeof(NSUInteger) == 8 && sizeof(BOOL) == 1, "scalar widths");
_Static_assert(sizeof(NSPoint) == 2 * sizeof(double), "CGFloat is double");
