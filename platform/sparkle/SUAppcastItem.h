/* One item of an update feed: its version, the version it shows to people,
   and its link. */
#import <Foundation/Foundation.h>

@interface SUAppcastItem : NSObject
{
  NSString *enclosureVersion;
  NSString *elementVersion;
  NSString *enclosureShortVersion;
  NSString *elementShortVersion;
  NSString *link;
}
/* The enclosure's sparkle:version, else the item's sparkle:version element;
   nil when it has neither or when it is no usable version. */
- (NSString *) versionString;
/* sparkle:shortVersionString, found the same way, else -versionString.
   Only a usable version is ever shown. */
- (NSString *) displayVersionString;
/* The item's link as the feed writes it (trimmed); nil when it has none. */
- (NSString *) linkString;

/* Filled in by the feed reader; empty texts count as absent. */
- (void) setEnclosureVersion: (NSString *)text;
- (void) setElementVersion: (NSString *)text;
- (void) setEnclosureShortVersion: (NSString *)text;
- (void) setElementShortVersion: (NSString *)text;
- (void) setLinkString: (NSString *)text;

/* 1 to 64 letters, digits and ". - _ +": what a feed may put in front of
   the user as a version. */
+ (BOOL) isUsableVersion: (NSString *)text;
@end
