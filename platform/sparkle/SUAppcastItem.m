#import "SUAppcastItem.h"

static void Keep(NSString **field, NSString *text)
{
  NSString *kept = [text length] > 0 ? [text copy] : nil;
  [*field release];
  *field = kept;
}

@implementation SUAppcastItem

- (void) dealloc
{
  [enclosureVersion release];
  [elementVersion release];
  [enclosureShortVersion release];
  [elementShortVersion release];
  [link release];
  [super dealloc];
}

- (NSString *) versionString
{
  return enclosureVersion != nil ? enclosureVersion : elementVersion;
}

- (NSString *) displayVersionString
{
  if (enclosureShortVersion != nil)
    return enclosureShortVersion;
  if (elementShortVersion != nil)
    return elementShortVersion;
  return [self versionString];
}

- (NSString *) linkString
{
  return link;
}

- (void) setEnclosureVersion: (NSString *)text { Keep(&enclosureVersion, text); }
- (void) setElementVersion: (NSString *)text { Keep(&elementVersion, text); }
- (void) setEnclosureShortVersion: (NSString *)text { Keep(&enclosureShortVersion, text); }
- (void) setElementShortVersion: (NSString *)text { Keep(&elementShortVersion, text); }
- (void) setLinkString: (NSString *)text { Keep(&link, text); }

@end
