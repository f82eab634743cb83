#import "SUStandardVersionComparator.h"

#include <string.h>

typedef struct {
  BOOL number;
  const char *start;  /* for a number: past its leading zeros */
  size_t length;
} VersionPart;

static BOOL IsDigit(char c) { return c >= '0' && c <= '9'; }
static BOOL IsSeparator(char c) { return c == '.' || c == '-' || c == '_' || c == '+'; }

/* Reads the part that begins at or after *cursor; NO when none is left. */
static BOOL NextPart(const char **cursor, VersionPart *part)
{
  const char *p = *cursor;
  while (*p != '\0' && IsSeparator(*p))
    p++;
  if (*p == '\0')
    {
      *cursor = p;
      return NO;
    }
  const char *begin = p;
  part->number = IsDigit(*p);
  if (part->number)
    {
      while (IsDigit(*p))
        p++;
      while (begin < p && *begin == '0')
        begin++;
    }
  else
    {
      while (*p != '\0' && !IsDigit(*p) && !IsSeparator(*p))
        p++;
    }
  part->start = begin;
  part->length = (size_t)(p - begin);
  *cursor = p;
  return YES;
}

static NSComparisonResult Order(int difference)
{
  if (difference < 0)
    return NSOrderedAscending;
  if (difference > 0)
    return NSOrderedDescending;
  return NSOrderedSame;
}

static NSComparisonResult ComparePart(VersionPart a, VersionPart b)
{
  if (a.number != b.number)
    return a.number ? NSOrderedDescending : NSOrderedAscending;
  if (a.number && a.length != b.length)
    return a.length < b.length ? NSOrderedAscending : NSOrderedDescending;
  size_t common = a.length < b.length ? a.length : b.length;
  int difference = common > 0 ? memcmp(a.start, b.start, common) : 0;
  if (difference != 0)
    return Order(difference);
  if (a.length != b.length)
    return a.length < b.length ? NSOrderedAscending : NSOrderedDescending;
  return NSOrderedSame;
}

/* How the side that still has parts compares with the one that ran out. */
static NSComparisonResult CompareRest(const char *rest)
{
  VersionPart part;
  while (NextPart(&rest, &part))
    {
      if (part.number && part.length == 0)
        continue;  /* a zero: 1.0.0 is 1.0 */
      return part.number ? NSOrderedDescending : NSOrderedAscending;
    }
  return NSOrderedSame;
}

static SUStandardVersionComparator *defaultComparator = nil;

@implementation SUStandardVersionComparator

+ (SUStandardVersionComparator *) defaultComparator
{
  @synchronized (self)
    {
      if (defaultComparator == nil)
        defaultComparator = [[SUStandardVersionComparator alloc] init];
    }
  return defaultComparator;
}

- (NSComparisonResult) compareVersion: (NSString *)versionA
                            toVersion: (NSString *)versionB
{
  const char *a = versionA != nil ? [versionA UTF8String] : "";
  const char *b = versionB != nil ? [versionB UTF8String] : "";
  if (a == NULL)
    a = "";
  if (b == NULL)
    b = "";
  for (;;)
    {
      VersionPart partA, partB;
      const char *restA = a;
      const char *restB = b;
      BOOL hasA = NextPart(&a, &partA);
      BOOL hasB = NextPart(&b, &partB);
      if (!hasA && !hasB)
        return NSOrderedSame;
      /* One side ran out: the other is higher or lower by what is left. */
      if (!hasA)
        return (NSComparisonResult)(-(int)CompareRest(restB));
      if (!hasB)
        return CompareRest(restA);
      NSComparisonResult result = ComparePart(partA, partB);
      if (result != NSOrderedSame)
        return result;
    }
}

@end
