/* GNUstep's point, size, rectangle and range boxes copy only their
   alignment's worth of bytes in "getValue:" (8), not their size: the box of
   a rectangle gives back x alone. Their "getValue:" writes the whole
   structure, read through the box's own getter. */
#import <Foundation/Foundation.h>
#include "platform/objc/GNUstepSymbols.h"
#include "platform/objc/ReplaceMethod.h"
#include <objc/runtime.h>
#include <pthread.h>
#include <string.h>

static void RefuseNull(void *value)
{
  if (value == NULL)
    {
      [NSException raise: NSInvalidArgumentException format: @"Cannot copy value into NULL buffer"];
    }
}

static void PointGetValue(id self, SEL _cmd, void *value)
{
  RefuseNull(value);
  NSPoint point = [self pointValue];
  memcpy(value, &point, sizeof point);
}

static void SizeGetValue(id self, SEL _cmd, void *value)
{
  RefuseNull(value);
  NSSize size = [self sizeValue];
  memcpy(value, &size, sizeof size);
}

static void RectGetValue(id self, SEL _cmd, void *value)
{
  RefuseNull(value);
  NSRect rect = [self rectValue];
  memcpy(value, &rect, sizeof rect);
}

static void RangeGetValue(id self, SEL _cmd, void *value)
{
  RefuseNull(value);
  NSRange range = [self rangeValue];
  memcpy(value, &range, sizeof range);
}

static void ReplaceGetValue(const char *className, IMP imp)
{
  Class cls = objc_getClass(className);
  if (cls == Nil)
    {
      return;
    }
  ReplaceMethod(cls, @selector(getValue:), imp, "v@:^v");
}

static void InstallOnce(void)
{
  ReplaceGetValue("GSPointValue", (IMP)PointGetValue);
  ReplaceGetValue("GSSizeValue", (IMP)SizeGetValue);
  ReplaceGetValue("GSRectValue", (IMP)RectGetValue);
  ReplaceGetValue("GSRangeValue", (IMP)RangeGetValue);
}

void lumetra_install_value_additions(void)
{
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, InstallOnce);
}
