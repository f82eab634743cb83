/* The few pieces that must be Objective-C: pools and catching exceptions. */
#import <Foundation/Foundation.h>
#include <stdlib.h>
#include <string.h>

void* lumetra_pool_push(void) { return [NSAutoreleasePool new]; }

void lumetra_pool_pop(void* pool) { [(NSAutoreleasePool*)pool release]; }

/* Runs fn(ctx). On an Objective-C exception answers 1 and sets *reason to a
   malloc'd "name: reason" text; C++ exceptions unwind through this frame. */
int lumetra_try(void (*fn)(void*), void* ctx, char** reason) {
  @try {
    fn(ctx);
    return 0;
  } @catch (id e) {
    NSString* text;
    if ([e isKindOfClass:[NSException class]]) {
      text = [NSString stringWithFormat:@"%@: %@", [e name], [e reason]];
    } else {
      text = [NSString stringWithFormat:@"Objective-C exception: %@", e];
    }
    const char* utf8 = [text UTF8String];
    *reason = strdup(utf8 ? utf8 : "Objective-C exception");
    return 1;
  }
}
