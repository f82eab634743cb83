#import "SUAppcast.h"
#import "SUAppcastItem.h"
#import "SUStandardVersionComparator.h"

static NSString *Trimmed(NSString *text)
{
  return [text stringByTrimmingCharactersInSet:
    [NSCharacterSet whitespaceAndNewlineCharacterSet]];
}

@implementation SUAppcast

- (id) init
{
  if ((self = [super init]) != nil)
    {
      items = [[NSMutableArray alloc] init];
      path = [[NSMutableArray alloc] init];
    }
  return self;
}

- (void) dealloc
{
  [items release];
  [path release];
  [item release];
  [text release];
  [super dealloc];
}

- (NSArray *) items
{
  return items;
}

- (NSUInteger) itemCount
{
  return itemCount;
}

- (BOOL) readData: (NSData *)data
{
  [items removeAllObjects];
  [path removeAllObjects];
  isRSS = NO;
  hasChannel = NO;
  itemCount = 0;
  if ([data length] == 0)
    return NO;
  NSXMLParser *parser = [[NSXMLParser alloc] initWithData: data];
  [parser setShouldProcessNamespaces: NO];
  [parser setShouldReportNamespacePrefixes: NO];
  [parser setShouldResolveExternalEntities: NO];
  [parser setDelegate: self];
  BOOL parsed = [parser parse];
  [parser setDelegate: nil];
  [parser release];
  [item release];
  item = nil;
  [text release];
  text = nil;
  if (!parsed || !isRSS || !hasChannel)
    {
      [items removeAllObjects];
      itemCount = 0;
      return NO;
    }
  return YES;
}

- (SUAppcastItem *) newestItem
{
  SUStandardVersionComparator *comparator = [SUStandardVersionComparator defaultComparator];
  SUAppcastItem *newest = nil;
  NSUInteger i;
  for (i = 0; i < [items count]; i++)
    {
      SUAppcastItem *candidate = [items objectAtIndex: i];
      if (newest == nil
          || [comparator compareVersion: [candidate versionString]
                              toVersion: [newest versionString]] == NSOrderedDescending)
        newest = candidate;
    }
  return newest;
}

/* Where the parser stands: 1 is the root, 2 the channel, 3 an item, 4 an
   item's child. */
- (BOOL) atItemChild
{
  return item != nil && [path count] == 4;
}

- (void) parser: (NSXMLParser *)parser
didStartElement: (NSString *)name
   namespaceURI: (NSString *)namespace
  qualifiedName: (NSString *)qualifiedName
     attributes: (NSDictionary *)attributes
{
  [path addObject: name];
  NSUInteger depth = [path count];
  if (depth == 1)
    {
      isRSS = [name isEqualToString: @"rss"];
      if (!isRSS)
        [parser abortParsing];
    }
  else if (depth == 2 && [name isEqualToString: @"channel"])
    {
      hasChannel = YES;
    }
  else if (depth == 3 && [name isEqualToString: @"item"]
           && [[path objectAtIndex: 1] isEqualToString: @"channel"])
    {
      [item release];
      item = [[SUAppcastItem alloc] init];
      itemHasEnclosure = NO;
    }
  else if ([self atItemChild])
    {
      [text release];
      text = nil;
      if ([name isEqualToString: @"enclosure"])
        {
          if (!itemHasEnclosure)
            {
              itemHasEnclosure = YES;
              [item setEnclosureVersion:
                Trimmed([attributes objectForKey: @"sparkle:version"])];
              [item setEnclosureShortVersion:
                Trimmed([attributes objectForKey: @"sparkle:shortVersionString"])];
            }
        }
      else if ([name isEqualToString: @"sparkle:version"]
               || [name isEqualToString: @"sparkle:shortVersionString"]
               || [name isEqualToString: @"link"])
        {
          text = [[NSMutableString alloc] init];
        }
    }
}

- (void) parser: (NSXMLParser *)parser foundCharacters: (NSString *)characters
{
  if (text != nil && [self atItemChild])
    [text appendString: characters];
}

- (void) parser: (NSXMLParser *)parser
  didEndElement: (NSString *)name
   namespaceURI: (NSString *)namespace
  qualifiedName: (NSString *)qualifiedName
{
  NSUInteger depth = [path count];
  if (depth == 4 && item != nil && text != nil)
    {
      NSString *value = Trimmed(text);
      if ([name isEqualToString: @"sparkle:version"])
        [item setElementVersion: value];
      else if ([name isEqualToString: @"sparkle:shortVersionString"])
        [item setElementShortVersion: value];
      else if ([name isEqualToString: @"link"])
        [item setLinkString: value];
      [text release];
      text = nil;
    }
  else if (depth == 3 && item != nil)
    {
      itemCount++;
      if ([item versionString] != nil)
        [items addObject: item];
      [item release];
      item = nil;
    }
  if (depth > 0)
    [path removeLastObject];
}

@end
