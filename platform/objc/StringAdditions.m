/* "localizedStandardCompare:", which GNUstep's NSString lacks: the ordering
   of names in a file listing (case aside, numbers by value, in the current
   locale), put on NSString so every concrete string class has it. */
#import <Foundation/Foundation.h>
#include <objc/runtime.h>

static NSComparisonResult LocalizedStandardCompare(id self, SEL _cmd, NSString *other) {
  (void)_cmd;
  NSStringCompareOptions options = NSCaseInsensitiveSearch | NSNumericSearch | NSWidthInsensitiveSearch |
                                   NSForcedOrderingSearch;
  return [self compare:other options:options range:NSMakeRange(0, [self length])
                locale:[NSLocale currentLocale]];
}

void lumetra_install_string_additions(void) {
  Class string = [NSString class];
  SEL selector = @selector(localizedStandardCompare:);
  char types[64];
  snprintf(types, sizeof types, "%s%d@0:%d@%d", @encode(NSComparisonResult), (int)(3 * sizeof(id)),
           (int)sizeof(id), (int)(2 * sizeof(id)));
  /* Added, never replaced: a GNUstep that has its own keeps it. */
  class_addMethod(string, selector, (IMP)LocalizedStandardCompare, types);
}
