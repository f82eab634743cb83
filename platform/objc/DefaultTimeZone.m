/* Cocoa's local time zone is the one the C library uses. GNUstep reads
   GNUSTEP_TZ or the system's zone files, never TZ, and takes its environment
   before main; so the zone that TZ names becomes the default zone here, when
   GNUstep knows it. Otherwise GNUstep's own choice stands. */
#import <Foundation/Foundation.h>
#include <stdlib.h>

void lumetra_install_default_time_zone(void)
{
  const char *tz = getenv("TZ");
  if (tz == NULL)
    {
      return;
    }
  if (*tz == ':')
    {
      ++tz;
    }
  if (*tz == '\0')
    {
      return;
    }
  NSAutoreleasePool *pool = [NSAutoreleasePool new];
  @try
    {
      NSString *name = [NSString stringWithUTF8String: tz];
      NSTimeZone *zone = name != nil ? [NSTimeZone timeZoneWithName: name] : nil;
      if (zone != nil)
        {
          [NSTimeZone setDefaultTimeZone: zone];
        }
    }
  @catch (NSException *e)
    {
      /* A name GNUstep cannot read: its own zone stays. */
    }
  [pool drain];
}
