#import "SUAppcast.h"
#import "SUAppcastItem.h"
#import "SUStandardVersionComparator.h"

#include <string.h>
#include <strings.h>

static NSString *Trimmed(NSString *text)
{
  return [text stringByTrimmingCharactersInSet:
    [NSCharacterSet whitespaceAndNewlineCharacterSet]];
}

/* What the reader takes from a feed. A usable version has at most 64
   characters and a link shown at most 2,048: text past the bound is never
   used, so it is not kept. */
enum
{
  MaximumCollectedText = 4096,  /* characters of one version or link element */
  MaximumItems = 10000,         /* items of the channel */
  MaximumAttributes = 256       /* attributes of one element */
};

static BOOL HasPrefix(const unsigned char *at, const unsigned char *end, const char *prefix)
{
  size_t length = strlen(prefix);
  return (size_t)(end - at) >= length && memcmp(at, prefix, length) == 0;
}

/* The first occurrence of text in [at, end), or NULL. */
static const unsigned char *Find(const unsigned char *at, const unsigned char *end, const char *text)
{
  size_t length = strlen(text);
  while ((size_t)(end - at) >= length)
    {
      const unsigned char *hit = memchr(at, text[0], (size_t)(end - at) - length + 1);
      if (hit == NULL)
        return NULL;
      if (memcmp(hit, text, length) == 0)
        return hit;
      at = hit + 1;
    }
  return NULL;
}

static BOOL IsSpace(unsigned char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/* Whether the XML declaration [at, end) names no encoding or one that
   keeps markup in ASCII bytes, which is what CheckedFeed reads. */
static BOOL DeclaresASCIIMarkup(const unsigned char *at, const unsigned char *end)
{
  static const char *const names[] = { "UTF-8", "US-ASCII", "ISO-8859-1", "windows-1252" };
  const unsigned char *name = Find(at, end, "encoding");
  if (name == NULL)
    return YES;
  name += strlen("encoding");
  while (name < end && IsSpace(*name))
    name++;
  if (name >= end || *name++ != '=')
    return NO;
  while (name < end && IsSpace(*name))
    name++;
  if (name >= end || (*name != '"' && *name != '\''))
    return NO;
  unsigned char quote = *name++;
  const unsigned char *close = memchr(name, quote, (size_t)(end - name));
  if (close == NULL)
    return NO;
  size_t i;
  for (i = 0; i < sizeof names / sizeof names[0]; i++)
    if (strlen(names[i]) == (size_t)(close - name)
        && strncasecmp((const char *)name, names[i], (size_t)(close - name)) == 0)
      return YES;
  return NO;
}

/* A look over the bytes before the parser sees them, for what a feed
   never needs and the parser pays dearly for: a document type declaration
   (its entities expand without bound) and elements with very many
   attributes (the parser's duplicate check grows with their square). The
   markup must be ASCII bytes, so that a declaration cannot hide in another
   encoding: no NUL (UTF-16 and UTF-32 always have one), '<' first (after
   white space or a UTF-8 byte-order mark), and only an encoding of
   DeclaresASCIIMarkup. NO for a feed to refuse. */
static BOOL CheckedFeed(NSData *data)
{
  const unsigned char *at = [data bytes];
  const unsigned char *end = at + [data length];
  if (memchr(at, 0, (size_t)(end - at)) != NULL)
    return NO;
  if (HasPrefix(at, end, "\xef\xbb\xbf"))
    at += 3;
  while (at < end && IsSpace(*at))
    at++;
  if (at >= end || *at != '<')
    return NO;
  while ((at = memchr(at, '<', (size_t)(end - at))) != NULL)
    {
      const unsigned char *close;
      if (HasPrefix(at, end, "<!--"))
        close = Find(at + 4, end, "-->");
      else if (HasPrefix(at, end, "<![CDATA["))
        close = Find(at + 9, end, "]]>");
      else if (HasPrefix(at, end, "<?"))
        {
          close = Find(at + 2, end, "?>");
          if (close != NULL && HasPrefix(at, close, "<?xml") && IsSpace(at[5])
              && !DeclaresASCIIMarkup(at, close))
            return NO;
        }
      else if (HasPrefix(at, end, "<!"))
        return NO;  /* <!DOCTYPE, <!ENTITY and the like */
      else
        {
          /* A tag: one '=' outside quotes per attribute. */
          NSUInteger attributes = 0;
          close = NULL;
          const unsigned char *c;
          for (c = at + 1; c < end && close == NULL; c++)
            {
              if (*c == '"' || *c == '\'')
                {
                  const unsigned char *quote = memchr(c + 1, *c, (size_t)(end - c - 1));
                  if (quote == NULL)
                    return NO;
                  c = quote;
                }
              else if (*c == '=' && ++attributes > MaximumAttributes)
                return NO;
              else if (*c == '>')
                close = c;
            }
        }
      if (close == NULL)
        return NO;  /* cut short: no well-formed feed */
      at = close + 1;
    }
  return YES;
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
  if ([data length] == 0 || !CheckedFeed(data))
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
  if (!parsed || !isRSS || !hasChannel || itemCount > MaximumItems)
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
      if (++itemCount > MaximumItems)
        {
          [parser abortParsing];
          return;
        }
      [item release];
      item = [[SUAppcastItem alloc] init];
      itemHasEnclosure = NO;
    }
  else if ([self atItemChild])
    {
      [text release];
      text = nil;
      textTooLong = NO;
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

- (void) collect: (NSString *)characters
{
  if (text == nil || textTooLong || ![self atItemChild])
    return;
  if (characters == nil || [text length] + [characters length] > MaximumCollectedText)
    textTooLong = YES;
  else
    [text appendString: characters];
}

- (void) parser: (NSXMLParser *)parser foundCharacters: (NSString *)characters
{
  [self collect: characters];
}

/* A CDATA section is text like any other. */
- (void) parser: (NSXMLParser *)parser foundCDATA: (NSData *)block
{
  if (text != nil && !textTooLong)
    [self collect: [[[NSString alloc] initWithData: block encoding: NSUTF8StringEncoding] autorelease]];
}

- (void) parser: (NSXMLParser *)parser
  didEndElement: (NSString *)name
   namespaceURI: (NSString *)namespace
  qualifiedName: (NSString *)qualifiedName
{
  NSUInteger depth = [path count];
  if (depth == 4 && item != nil && text != nil)
    {
      NSString *value = textTooLong ? nil : Trimmed(text);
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
      if ([item versionString] != nil)
        [items addObject: item];
      [item release];
      item = nil;
    }
  if (depth > 0)
    [path removeLastObject];
}

@end
