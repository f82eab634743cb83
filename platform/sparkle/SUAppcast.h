/* Reads an update feed: RSS 2.0 (rss / channel / item), with the
   sparkle:version and sparkle:shortVersionString of each item's enclosure
   or of the item itself, and its link. Names match as the feed writes them
   (no namespace processing); no external entity is ever resolved. */
#import <Foundation/Foundation.h>

@class SUAppcastItem;

@interface SUAppcast : NSObject
{
  NSMutableArray *items;
  NSMutableArray *path;       /* names of the open elements */
  SUAppcastItem *item;        /* the item being read */
  BOOL itemHasEnclosure;
  NSMutableString *text;      /* text of the item's child being read */
  BOOL textTooLong;           /* that text is past the bound: not used */
  BOOL isRSS;
  BOOL hasChannel;
  NSUInteger itemCount;       /* every item of the channel, usable or not */
}
/* Reads the feed; NO when the data is not well-formed XML or not an RSS
   feed with a channel, and for a feed with a document type declaration,
   an element of more than 256 attributes, markup in other bytes than
   ASCII, or more than 10,000 items. Items without a usable version are
   left out. */
- (BOOL) readData: (NSData *)data;
/* The items with a usable version, in feed order. */
- (NSArray *) items;
/* How many items the channel holds, with or without a usable version. */
- (NSUInteger) itemCount;
/* The item with the highest version (the first of equals); nil for none. */
- (SUAppcastItem *) newestItem;
@end
