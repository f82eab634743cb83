#import "SUAppcastItem.h"

static void Keep(NSString **field, NSString *text)
{
  NSString *kept = [text length] > 0 ? [text copy] : nil;
  [*field release];
  *field = kept;
}

@implementation SUAppcastItem

+ (BOOL) isUsableVersion: (NSString *)text
{
  NSUInteger length = [text length];
  NSUInteger i;
  if (length < 1 || length > 64)
    return NO;
  for (i = 0; i < length; i++)
    {
      unichar c = [text characterAtIndex: i];
      BOOL allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
        || c == '.' || c == '-' || c == '_' || c == '+';
      if (!allowed)
        return NO;
    }
  return YES;
}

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
  NSString *version = enclosureVersion != nil ? enclosureVersion : elementVersion;
  return [SUAppcastItem isUsableVersion: version] ? version : nil;
}

- (NSString *) displayVersionString
{
  NSString *shown = enclosureShortVersion != nil ? enclosureShortVersion : elementShortVersion;
  return [SUAppcastItem isUsableVersion: shown] ? shown : [self versionString];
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
