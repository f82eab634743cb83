/* Stand-ins for the locale, time-zone and character-set methods where
   GNUstep base raises, reads outside a buffer, ignores TZ or answers wrong
   characters. ICU, which GNUstep itself uses, does the locale work; every
   ICU buffer is sized from ICU's own answer. */
#define _GNU_SOURCE /* dl_iterate_phdr */
#import <Foundation/Foundation.h>
#include "platform/objc/GNUstepSymbols.h"
#include "platform/objc/ReplaceMethod.h"
#include <link.h>
#include <objc/runtime.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/ucal.h>
#include <unicode/ucurr.h>
#include <unicode/udat.h>
#include <unicode/uenum.h>
#include <unicode/uloc.h>

/* GNUstep canonicalises an identifier into a buffer of this many bytes and
   reads past it when the canonical form fills it exactly. */
enum { kGNUstepLocaleBuffer = 157 };

/* ---- ICU calls with buffers sized by ICU ---- */

/* An adapter passes its arguments in ctx and writes at most capacity units
   (char or UChar) to out, as the ICU call it wraps does. */
typedef int32_t (*ICUCall)(const void* ctx, void* out, int32_t capacity, UErrorCode* status);

static BOOL NeedsMore(UErrorCode status) {
  return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING;
}

/* The answer in a malloc'd buffer of units of `unit` bytes, with room for
   one more after its *length units; NULL when ICU fails. */
static void* CallSized(ICUCall call, const void* ctx, size_t unit, int32_t* length) {
  int32_t capacity = 64;
  for (int attempt = 0; attempt < 4; attempt++) {
    void* out = malloc(unit * (size_t)capacity);
    if (out == NULL) return NULL;
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = call(ctx, out, capacity, &status);
    if (NeedsMore(status) || (U_SUCCESS(status) && n >= capacity)) {
      free(out);
      if (n < capacity) return NULL;
      capacity = n + 1;
      continue;
    }
    if (U_FAILURE(status) || n < 0) {
      free(out);
      return NULL;
    }
    *length = n;
    return out;
  }
  return NULL;
}

/* The answer as a new malloc'd, terminated text, or NULL when ICU fails. */
static char* CallChars(ICUCall call, const void* ctx) {
  int32_t length = 0;
  char* out = CallSized(call, ctx, 1, &length);
  if (out != NULL) out[length] = '\0';
  return out;
}

static NSString* StringFromChars(char* chars) {
  if (chars == NULL) return nil;
  NSString* s = [[NSString alloc] initWithUTF8String:chars];
  free(chars);
  return [s autorelease];
}

static NSString* CallUChars(ICUCall call, const void* ctx) {
  int32_t length = 0;
  UChar* out = CallSized(call, ctx, sizeof(UChar), &length);
  if (out == NULL) return nil;
  NSString* s = [[NSString alloc] initWithCharacters:out length:(NSUInteger)length];
  free(out);
  return [s autorelease];
}

/* A NUL-terminated UTF-16 copy of a string, malloc'd. */
static UChar* UCharsOf(NSString* s, int32_t* length) {
  NSUInteger n = [s length];
  UChar* out = malloc(sizeof(UChar) * (n + 1));
  if (out == NULL) return NULL;
  [s getCharacters:(unichar*)out range:NSMakeRange(0, n)];
  out[n] = 0;
  if (length) *length = (int32_t)n;
  return out;
}

/* ---- Locale identifiers ---- */

struct LocaleArg {
  const char* locale;
  const char* display;
  const char* keyword;
  int32_t* parsed;
};

static int32_t ForLanguageTag(const void* c, void* out, int32_t cap, UErrorCode* st) {
  const struct LocaleArg* a = c;
  return uloc_forLanguageTag(a->locale, out, cap, a->parsed, st);
}
static int32_t Canonicalize(const void* c, void* out, int32_t cap, UErrorCode* st) {
  return uloc_canonicalize(((const struct LocaleArg*)c)->locale, out, cap, st);
}
static int32_t GetLanguage(const void* c, void* out, int32_t cap, UErrorCode* st) {
  return uloc_getLanguage(((const struct LocaleArg*)c)->locale, out, cap, st);
}
static int32_t GetCountry(const void* c, void* out, int32_t cap, UErrorCode* st) {
  return uloc_getCountry(((const struct LocaleArg*)c)->locale, out, cap, st);
}
static int32_t GetScript(const void* c, void* out, int32_t cap, UErrorCode* st) {
  return uloc_getScript(((const struct LocaleArg*)c)->locale, out, cap, st);
}
static int32_t GetVariant(const void* c, void* out, int32_t cap, UErrorCode* st) {
  return uloc_getVariant(((const struct LocaleArg*)c)->locale, out, cap, st);
}
static int32_t GetKeywordValue(const void* c, void* out, int32_t cap, UErrorCode* st) {
  const struct LocaleArg* a = c;
  return uloc_getKeywordValue(a->locale, a->keyword, out, cap, st);
}
static int32_t DisplayName(const void* c, void* out, int32_t cap, UErrorCode* st) {
  const struct LocaleArg* a = c;
  return uloc_getDisplayName(a->locale, a->display, out, cap, st);
}
static int32_t DisplayLanguage(const void* c, void* out, int32_t cap, UErrorCode* st) {
  const struct LocaleArg* a = c;
  return uloc_getDisplayLanguage(a->locale, a->display, out, cap, st);
}
static int32_t DisplayCountry(const void* c, void* out, int32_t cap, UErrorCode* st) {
  const struct LocaleArg* a = c;
  return uloc_getDisplayCountry(a->locale, a->display, out, cap, st);
}
static int32_t DisplayScript(const void* c, void* out, int32_t cap, UErrorCode* st) {
  const struct LocaleArg* a = c;
  return uloc_getDisplayScript(a->locale, a->display, out, cap, st);
}
static int32_t DisplayVariant(const void* c, void* out, int32_t cap, UErrorCode* st) {
  const struct LocaleArg* a = c;
  return uloc_getDisplayVariant(a->locale, a->display, out, cap, st);
}
static int32_t DisplayKeywordValue(const void* c, void* out, int32_t cap, UErrorCode* st) {
  const struct LocaleArg* a = c;
  return uloc_getDisplayKeywordValue(a->locale, a->keyword, a->display, out, cap, st);
}

/* A BCP 47 tag when ICU takes the whole text as one, then ICU's canonical
   form; nil when ICU fails. */
static NSString* CanonicalIdentifier(NSString* text) {
  const char* utf8 = [text UTF8String];
  if (utf8 == NULL) return nil;
  int32_t parsed = 0;
  struct LocaleArg tag = {utf8, NULL, NULL, &parsed};
  char* fromTag = CallChars(ForLanguageTag, &tag);
  const char* source = utf8;
  if (fromTag != NULL && (size_t)parsed == strlen(utf8) && fromTag[0] != '\0') source = fromTag;
  struct LocaleArg arg = {source, NULL, NULL, NULL};
  char* canonical = CallChars(Canonicalize, &arg);
  free(fromTag);
  return StringFromChars(canonical);
}

static id CanonicalLocaleIdentifierFromString(id self, SEL _cmd, NSString* text) {
  (void)self, (void)_cmd;
  if (text == nil) return nil;
  return CanonicalIdentifier(text);
}

static IMP gnustepInitWithLocaleIdentifier;

static id InitWithLocaleIdentifier(id self, SEL _cmd, NSString* text) {
  if (text != nil) {
    NSString* canonical = CanonicalIdentifier(text);
    if ([canonical lengthOfBytesUsingEncoding:NSUTF8StringEncoding] >= kGNUstepLocaleBuffer) {
      [self release];
      return nil;
    }
  }
  return ((id (*)(id, SEL, NSString*))gnustepInitWithLocaleIdentifier)(self, _cmd, text);
}

/* GNUstep's own constant equal to the key, or nil: GNUstep compares some
   keys by pointer. */
static NSString* LocaleKey(id key) {
  NSString* const* keys[] = {
      &NSLocaleIdentifier, &NSLocaleLanguageCode, &NSLocaleCountryCode, &NSLocaleScriptCode,
      &NSLocaleVariantCode, &NSLocaleExemplarCharacterSet, &NSLocaleCalendar, &NSLocaleCollationIdentifier,
      &NSLocaleUsesMetricSystem, &NSLocaleMeasurementSystem, &NSLocaleDecimalSeparator,
      &NSLocaleGroupingSeparator, &NSLocaleCurrencySymbol, &NSLocaleCurrencyCode, &NSLocaleCollatorIdentifier,
      &NSLocaleQuotationBeginDelimiterKey, &NSLocaleQuotationEndDelimiterKey,
      &NSLocaleAlternateQuotationBeginDelimiterKey, &NSLocaleAlternateQuotationEndDelimiterKey,
  };
  for (size_t i = 0; i < sizeof keys / sizeof keys[0]; i++) {
    if (*keys[i] != nil && [key isEqual:*keys[i]]) return *keys[i];
  }
  return nil;
}

static IMP gnustepObjectForKey;

static id LocaleObjectForKey(id self, SEL _cmd, id key) {
  NSString* known = LocaleKey(key);
  if (known == NSLocaleIdentifier) return [self localeIdentifier];
  return ((id (*)(id, SEL, id))gnustepObjectForKey)(self, _cmd, known ? known : key);
}

static NSString* CurrencyName(NSString* code, const char* display, UCurrNameStyle style) {
  /* ICU reads three units of the code whatever its length. */
  NSUInteger n = [code length];
  UChar* currency = calloc((n > 3 ? n : 3) + 1, sizeof(UChar));
  if (currency == NULL) return nil;
  [code getCharacters:(unichar*)currency range:NSMakeRange(0, n)];
  UErrorCode status = U_ZERO_ERROR;
  UBool isChoice = 0;
  int32_t length = 0;
  const UChar* name = ucurr_getName(currency, display, style, &isChoice, &length, &status);
  free(currency);
  if (U_FAILURE(status) || name == NULL || length < 0) return nil;
  return [[[NSString alloc] initWithCharacters:name length:(NSUInteger)length] autorelease];
}

static NSString* DisplayWithPrefix(ICUCall call, const char* prefix, NSString* value, const char* display,
                                   const char* keyword) {
  NSString* full = [NSString stringWithFormat:@"%s%@", prefix, value];
  struct LocaleArg arg = {[full UTF8String], display, keyword, NULL};
  return CallUChars(call, &arg);
}

static id DisplayNameForKeyValue(id self, SEL _cmd, id key, id value) {
  (void)_cmd;
  if (value == nil || ![value isKindOfClass:[NSString class]]) return nil;
  NSString* known = LocaleKey(key);
  if (known == nil) return nil;
  const char* display = [[self localeIdentifier] UTF8String];
  if (known == NSLocaleIdentifier) return DisplayWithPrefix(DisplayName, "", value, display, NULL);
  if (known == NSLocaleLanguageCode) return DisplayWithPrefix(DisplayLanguage, "", value, display, NULL);
  if (known == NSLocaleCountryCode) return DisplayWithPrefix(DisplayCountry, "und_", value, display, NULL);
  if (known == NSLocaleScriptCode) return DisplayWithPrefix(DisplayScript, "und_", value, display, NULL);
  if (known == NSLocaleVariantCode) return DisplayWithPrefix(DisplayVariant, "und__", value, display, NULL);
  if (known == NSLocaleCalendar) {
    return DisplayWithPrefix(DisplayKeywordValue, "und@calendar=", value, display, "calendar");
  }
  if (known == NSLocaleCollationIdentifier) {
    return DisplayWithPrefix(DisplayKeywordValue, "und@collation=", value, display, "collation");
  }
  if (known == NSLocaleCurrencyCode) return CurrencyName(value, display, UCURR_LONG_NAME);
  if (known == NSLocaleCurrencySymbol) return CurrencyName(value, display, UCURR_SYMBOL_NAME);
  return nil;
}

static void AddComponent(NSMutableDictionary* d, NSString* key, ICUCall call, const struct LocaleArg* arg) {
  NSString* value = StringFromChars(CallChars(call, arg));
  if ([value length] > 0) [d setObject:value forKey:key];
}

static IMP gnustepComponentsFromLocaleIdentifier;

static id ComponentsFromLocaleIdentifier(id self, SEL _cmd, NSString* text) {
  if (text == nil) return ((id (*)(id, SEL, id))gnustepComponentsFromLocaleIdentifier)(self, _cmd, text);
  const char* locale = [text UTF8String];
  struct LocaleArg arg = {locale, NULL, NULL, NULL};
  NSMutableDictionary* d = [[NSMutableDictionary alloc] init];
  AddComponent(d, NSLocaleLanguageCode, GetLanguage, &arg);
  AddComponent(d, NSLocaleCountryCode, GetCountry, &arg);
  AddComponent(d, NSLocaleScriptCode, GetScript, &arg);
  AddComponent(d, NSLocaleVariantCode, GetVariant, &arg);
  UErrorCode status = U_ZERO_ERROR;
  UEnumeration* keywords = uloc_openKeywords(locale, &status);
  if (U_SUCCESS(status) && keywords != NULL) {
    for (;;) {
      UErrorCode next = U_ZERO_ERROR;
      int32_t length = 0;
      const char* keyword = uenum_next(keywords, &length, &next);
      if (U_FAILURE(next) || keyword == NULL) break;
      struct LocaleArg kw = {locale, NULL, keyword, NULL};
      NSString* name = [[NSString alloc] initWithUTF8String:keyword];
      if (name != nil) AddComponent(d, name, GetKeywordValue, &kw);
      [name release];
    }
  }
  if (keywords != NULL) uenum_close(keywords);
  NSDictionary* result = [d copy];
  [d release];
  return [result autorelease];
}

/* ---- Time zones ---- */

/* A zone name, not a path: not empty, not absolute, no "." or ".." part, no
   control character. Used by the wrappers too. */
int lumetra_time_zone_name_is_plain(const char* name, size_t length) {
  if (name == NULL || length == 0 || name[0] == '/') return 0;
  size_t start = 0;
  for (size_t i = 0; i <= length; i++) {
    unsigned char c = i < length ? (unsigned char)name[i] : '/';
    if (c < 0x20 || c == 0x7F) return 0;
    /* C1 controls, U+0080 to U+009F, in UTF-8 */
    if (c == 0xC2 && i + 1 < length && (unsigned char)name[i + 1] >= 0x80 && (unsigned char)name[i + 1] <= 0x9F) {
      return 0;
    }
    if (c == '/') {
      size_t n = i - start;
      if ((n == 1 && name[start] == '.') || (n == 2 && name[start] == '.' && name[start + 1] == '.')) return 0;
      start = i + 1;
    }
  }
  return 1;
}

static BOOL IsPlainZoneName(id name) {
  if (![name isKindOfClass:[NSString class]]) return NO;
  const char* utf8 = [name UTF8String];
  if (utf8 == NULL) return NO;
  NSUInteger bytes = [name lengthOfBytesUsingEncoding:NSUTF8StringEncoding];
  return lumetra_time_zone_name_is_plain(utf8, bytes) != 0;  /* an embedded NUL makes bytes differ */
}

static pthread_mutex_t zoneLock = PTHREAD_MUTEX_INITIALIZER;
static NSDictionary* userAbbreviations; /* guarded by zoneLock */
static NSTimeZone* zoneFromTZ;           /* set once at install */

static IMP gnustepAbbreviationDictionary;

static id AbbreviationDictionary(id self, SEL _cmd) {
  pthread_mutex_lock(&zoneLock);
  NSDictionary* mine = [userAbbreviations retain];
  pthread_mutex_unlock(&zoneLock);
  if (mine != nil) return [mine autorelease];
  return ((id (*)(id, SEL))gnustepAbbreviationDictionary)(self, _cmd);
}

static void SetAbbreviationDictionary(id self, SEL _cmd, NSDictionary* dictionary) {
  (void)self, (void)_cmd;
  if (dictionary != nil && ![dictionary isKindOfClass:[NSDictionary class]]) {
    [NSException raise:NSInvalidArgumentException format:@"setAbbreviationDictionary: needs a dictionary"];
  }
  NSDictionary* copy = [dictionary copy];
  pthread_mutex_lock(&zoneLock);
  NSDictionary* old = userAbbreviations;
  userAbbreviations = copy;
  pthread_mutex_unlock(&zoneLock);
  [old release];
}

static id TimeZoneWithAbbreviation(id self, SEL _cmd, NSString* abbreviation) {
  (void)_cmd;
  if (abbreviation == nil) return nil;
  id name = [[self abbreviationDictionary] objectForKey:abbreviation];
  if (!IsPlainZoneName(name)) return nil;
  return [self timeZoneWithName:name];
}

/* The zone folders GNUstep searches, in its order. */
static const char* ZoneFolder(void) {
  static const char* const folders[] = {"/usr/local/etc/zoneinfo", "/usr/local/lib/zoneinfo",
                                        "/usr/local/share/zoneinfo", "/usr/lib/zoneinfo", "/usr/share/zoneinfo"};
  for (size_t i = 0; i < sizeof folders / sizeof folders[0]; i++) {
    struct stat st;
    if (stat(folders[i], &st) == 0 && S_ISDIR(st.st_mode)) return folders[i];
  }
  return NULL;
}

static id TimeZoneDataVersion(id self, SEL _cmd) {
  (void)self, (void)_cmd;
  const char* folder = ZoneFolder();
  if (folder == NULL) return nil;
  char path[512];
  snprintf(path, sizeof path, "%s/tzdata.zi", folder);
  FILE* f = fopen(path, "r");
  if (f == NULL) return nil;
  char line[256];
  char* got = fgets(line, sizeof line, f);
  fclose(f);
  static const char prefix[] = "# version ";
  if (got == NULL || strncmp(line, prefix, sizeof prefix - 1) != 0) return nil;
  char* version = line + sizeof prefix - 1;
  size_t n = strlen(version);
  while (n > 0 && (version[n - 1] == '\n' || version[n - 1] == '\r' || version[n - 1] == ' ')) version[--n] = '\0';
  if (n == 0) return nil;
  return [[[NSString alloc] initWithUTF8String:version] autorelease];
}

static IMP gnustepSystemTimeZone;

static id SystemTimeZone(id self, SEL _cmd) {
  if (zoneFromTZ != nil) return zoneFromTZ;
  return ((id (*)(id, SEL))gnustepSystemTimeZone)(self, _cmd);
}

struct GenericName {
  const UChar* zone;
  int32_t zoneLength;
  const UChar* pattern;
  int32_t patternLength;
  const char* locale;
};

static int32_t FormatGenericName(const void* c, void* out, int32_t cap, UErrorCode* st) {
  const struct GenericName* g = c;
  UDateFormat* format =
      udat_open(UDAT_PATTERN, UDAT_PATTERN, g->locale, g->zone, g->zoneLength, g->pattern, g->patternLength, st);
  if (U_FAILURE(*st)) return 0;
  int32_t length = udat_format(format, ucal_getNow(), out, cap, NULL, st);
  udat_close(format);
  return length;
}

static IMP gnustepLocalizedNameLocale;

static id LocalizedNameLocale(id self, SEL _cmd, NSInteger style, id locale) {
  if (style != 4 && style != 5) {
    return ((id (*)(id, SEL, NSInteger, id))gnustepLocalizedNameLocale)(self, _cmd, style, locale);
  }
  if (locale == nil) locale = [NSLocale currentLocale];
  static const UChar generic[] = {'v', 'v', 'v', 'v', 0};
  static const UChar shortGeneric[] = {'v', 0};
  int32_t zoneLength = 0;
  UChar* zone = UCharsOf([self name], &zoneLength);
  if (zone == NULL) return @"";
  struct GenericName g = {zone, zoneLength, style == 4 ? generic : shortGeneric, style == 4 ? 4 : 1,
                          [[locale localeIdentifier] UTF8String]};
  NSString* name = CallUChars(FormatGenericName, &g);
  free(zone);
  return name != nil ? name : @"";
}

/* TZ names the local zone for libc; GNUstep reads only GNUSTEP_TZ and
   /etc/timezone, so a TZ naming a known zone becomes the default here. */
static void FollowTZ(Class zones) {
  const char* gnustep = getenv("GNUSTEP_TZ");
  const char* tz = getenv("TZ");
  if (gnustep != NULL || tz == NULL) return;
  if (tz[0] == ':') tz++;
  static const char folder[] = "/usr/share/zoneinfo/";
  if (strncmp(tz, folder, sizeof folder - 1) == 0) tz += sizeof folder - 1;
  if (tz[0] == '\0') tz = "UTC";
  if (!lumetra_time_zone_name_is_plain(tz, strlen(tz))) return;
  NSString* name = [[NSString alloc] initWithUTF8String:tz];
  NSTimeZone* zone = name ? [zones timeZoneWithName:name] : nil;
  [name release];
  if (zone == nil) return;
  zoneFromTZ = [zone retain];
  [zones setDefaultTimeZone:zone];
}

/* ---- Character sets ---- */

static IMP gnustepCharactersInString;

/* The code point at units[*i], a surrogate pair as one (*i is then left on
   its second half) and a lone surrogate as itself. */
static NSUInteger CodePointAt(const unichar* units, NSUInteger n, NSUInteger* i) {
  NSUInteger c = units[*i];
  if (c >= 0xD800 && c <= 0xDBFF && *i + 1 < n && units[*i + 1] >= 0xDC00 && units[*i + 1] <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (units[*i + 1] - 0xDC00);
    (*i)++;
  }
  return c;
}

/* Each code point of the text. The set is made from a zero-filled bitmap: a
   mutable set that grows past the BMP leaves the new plane's bytes
   uninitialised. */
static id CharacterSetWithCharactersInString(id self, SEL _cmd, NSString* text) {
  if (text == nil) return ((id (*)(id, SEL, id))gnustepCharactersInString)(self, _cmd, text);
  NSUInteger n = [text length];
  unichar* units = malloc(sizeof(unichar) * (n ? n : 1));
  if (units == NULL) [NSException raise:NSMallocException format:@"no memory for %lu characters", (unsigned long)n];
  [text getCharacters:units range:NSMakeRange(0, n)];
  NSUInteger highest = 0;
  for (NSUInteger i = 0; i < n; i++) {
    NSUInteger c = CodePointAt(units, n, &i);
    if (c > highest) highest = c;
  }
  NSUInteger planeBytes = 0x10000 / 8;
  NSMutableData* bitmap = [[NSMutableData alloc] initWithLength:((highest >> 16) + 1) * planeBytes];
  unsigned char* bits = [bitmap mutableBytes];
  for (NSUInteger i = 0; i < n; i++) {
    NSUInteger c = CodePointAt(units, n, &i);
    bits[c >> 3] |= (unsigned char)(1u << (c & 7));
  }
  free(units);
  id result = [self characterSetWithBitmapRepresentation:bitmap];
  [bitmap release];
  return result;
}

static IMP gnustepCharactersFromFile;

/* The longest bitmap in Cocoa's form: every plane present. */
enum { kLongestCocoaBitmap = 0x10000 / 8 + 16 * (0x10000 / 8 + 1) };

static BOOL IsCocoaBitmap(const unsigned char* bytes, NSUInteger n);

static id CharacterSetWithContentsOfFile(id self, SEL _cmd, NSString* path) {
  if (path == nil || [path length] == 0) return nil;
  const char* file = [path fileSystemRepresentation];
  struct stat st;
  if (file == NULL || stat(file, &st) != 0 || !S_ISREG(st.st_mode) || access(file, R_OK) != 0) return nil;
  /* A file in Cocoa's bitmap form goes through the bitmap factory, which
     reads that form; any other is GNUstep's to read. */
  if (st.st_size > 0x10000 / 8 && st.st_size <= kLongestCocoaBitmap) {
    NSData* data = [NSData dataWithContentsOfFile:path];
    if (data != nil && [data length] <= kLongestCocoaBitmap && IsCocoaBitmap([data bytes], [data length])) {
      return [self characterSetWithBitmapRepresentation:data];
    }
  }
  return ((id (*)(id, SEL, id))gnustepCharactersFromFile)(self, _cmd, path);
}

/* Cocoa's bitmap form is 8192 bytes for the basic plane, then, for each
   further plane with members, the plane's number in one byte and its 8192
   bytes. GNUstep's lays the planes one after another and cuts the trailing
   zero bytes, so a caller reading byte c >> 3 of a basic-plane character
   read past its end. */
enum { kPlaneBytes = 0x10000 / 8, kPlanes = 17 };

static BOOL IsCocoaBitmap(const unsigned char* bytes, NSUInteger n) {
  if (n <= kPlaneBytes || (n - kPlaneBytes) % (kPlaneBytes + 1) != 0) return NO;
  unsigned previous = 0;
  for (NSUInteger at = kPlaneBytes; at < n; at += kPlaneBytes + 1) {
    if (bytes[at] <= previous || bytes[at] >= kPlanes) return NO;
    previous = bytes[at];
  }
  return YES;
}

/* GNUstep's form of Cocoa's (the planes one after another), or nil when the
   data is not in Cocoa's form with further planes. */
static NSData* GNUstepBitmapOf(NSData* data) {
  NSUInteger n = [data length];
  const unsigned char* bytes = [data bytes];
  if (!IsCocoaBitmap(bytes, n)) return nil;
  unsigned highest = bytes[n - kPlaneBytes - 1];
  NSMutableData* out = [NSMutableData dataWithLength:(highest + 1) * (NSUInteger)kPlaneBytes];
  unsigned char* planes = [out mutableBytes];
  memcpy(planes, bytes, kPlaneBytes);
  for (NSUInteger at = kPlaneBytes; at < n; at += kPlaneBytes + 1) {
    memcpy(planes + bytes[at] * (NSUInteger)kPlaneBytes, bytes + at + 1, kPlaneBytes);
  }
  return out;
}

static NSData* CocoaBitmapOf(NSData* data) {
  NSUInteger n = [data length];
  const unsigned char* bytes = [data bytes];
  NSMutableData* out = [NSMutableData dataWithLength:kPlaneBytes];
  if (n) memcpy([out mutableBytes], bytes, n < kPlaneBytes ? n : kPlaneBytes);
  for (unsigned plane = 1; plane < kPlanes && plane * (NSUInteger)kPlaneBytes < n; plane++) {
    NSUInteger start = plane * (NSUInteger)kPlaneBytes;
    NSUInteger length = n - start < kPlaneBytes ? n - start : kPlaneBytes;
    NSUInteger i = 0;
    while (i < length && bytes[start + i] == 0) i++;
    if (i == length) continue;
    unsigned char number = (unsigned char)plane;
    [out appendBytes:&number length:1];
    NSUInteger at = [out length];
    [out increaseLengthBy:kPlaneBytes];
    memcpy((unsigned char*)[out mutableBytes] + at, bytes + start, length);
  }
  return [NSData dataWithData:out];
}

/* GNUstep's own code reads the bitmaps it asks for in its own form (ranges,
   inverted sets, unions, archives): a caller inside GNUstep base keeps that
   form, every other gets Cocoa's. These are GNUstep base's code segments. */
enum { kMaxSegments = 8 };
static struct {
  uintptr_t start, end;
} gnustepCode[kMaxSegments];
static int gnustepCodeCount;

static int FindCodeOf(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  uintptr_t address = (uintptr_t)data;
  BOOL holds = NO;
  for (int i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr)* ph = &info->dlpi_phdr[i];
    uintptr_t start = info->dlpi_addr + ph->p_vaddr;
    if (ph->p_type == PT_LOAD && address >= start && address < start + ph->p_memsz) holds = YES;
  }
  if (!holds) return 0;
  for (int i = 0; i < info->dlpi_phnum && gnustepCodeCount < kMaxSegments; i++) {
    const ElfW(Phdr)* ph = &info->dlpi_phdr[i];
    if (ph->p_type != PT_LOAD || !(ph->p_flags & PF_X)) continue;
    gnustepCode[gnustepCodeCount].start = info->dlpi_addr + ph->p_vaddr;
    gnustepCode[gnustepCodeCount].end = info->dlpi_addr + ph->p_vaddr + ph->p_memsz;
    gnustepCodeCount++;
  }
  return 1;
}

static BOOL CalledFromGNUstep(void* returnAddress) {
  uintptr_t at = (uintptr_t)returnAddress;
  for (int i = 0; i < gnustepCodeCount; i++) {
    if (at >= gnustepCode[i].start && at < gnustepCode[i].end) return YES;
  }
  return NO;
}

/* GNUstep's character-set classes answer the bitmap each in its own way:
   the stand-in goes in place of each, calling the one it replaced. */
enum { kMaxBitmapClasses = 16 };
static struct {
  Class cls;
  IMP imp;
} gnustepBitmaps[kMaxBitmapClasses];
static int gnustepBitmapCount;

/* Not inlined: the return address is the caller's (GCC's runtime calls
   the method itself after looking it up). */
static __attribute__((noinline)) id BitmapRepresentation(id self, SEL _cmd) {
  BOOL gnustep = CalledFromGNUstep(__builtin_return_address(0));
  for (Class c = object_getClass(self); c != Nil; c = class_getSuperclass(c)) {
    for (int i = 0; i < gnustepBitmapCount; i++) {
      if (gnustepBitmaps[i].cls != c) continue;
      id bitmap = ((id (*)(id, SEL))gnustepBitmaps[i].imp)(self, _cmd);
      return gnustep || bitmap == nil ? bitmap : CocoaBitmapOf(bitmap);
    }
  }
  return nil;
}

/* The bitmap factory of NSCharacterSet and of NSMutableCharacterSet. */
static IMP gnustepSetWithBitmap, gnustepMutableSetWithBitmap;

static __attribute__((noinline)) id ForwardSetWithBitmap(id self, SEL _cmd, NSData* data) {
  BOOL gnustep = CalledFromGNUstep(__builtin_return_address(0));
  NSData* planes = data && !gnustep ? GNUstepBitmapOf(data) : nil;
  IMP imp = [self isSubclassOfClass:[NSMutableCharacterSet class]] && gnustepMutableSetWithBitmap
                ? gnustepMutableSetWithBitmap
                : gnustepSetWithBitmap;
  return ((id (*)(id, SEL, id))imp)(self, _cmd, planes ? planes : data);
}

static void InstallBitmaps(void) {
  Class set = [NSCharacterSet class];
  IMP inGNUstep = method_getImplementation(class_getInstanceMethod(set, @selector(bitmapRepresentation)));
  dl_iterate_phdr(FindCodeOf, (void*)inGNUstep);
  /* Without knowing GNUstep's code the bitmaps stay GNUstep's. */
  if (gnustepCodeCount == 0) return;
  int count = objc_getClassList(NULL, 0);
  Class* classes = count > 0 ? malloc(sizeof(Class) * (size_t)count) : NULL;
  if (classes != NULL) {
    count = objc_getClassList(classes, count);
    SEL selector = @selector(bitmapRepresentation);
    for (int i = 0; i < count && gnustepBitmapCount < kMaxBitmapClasses; i++) {
      Class c = classes[i], s = c;
      while (s != Nil && s != set) s = class_getSuperclass(s);
      if (s == Nil) continue;
      /* Only the classes that have a method of their own. */
      unsigned n = 0;
      Method* methods = class_copyMethodList(c, &n);
      for (unsigned j = 0; j < n; j++) {
        if (sel_isEqual(method_getName(methods[j]), selector)) {
          gnustepBitmaps[gnustepBitmapCount].cls = c;
          gnustepBitmaps[gnustepBitmapCount].imp = method_getImplementation(methods[j]);
          gnustepBitmapCount++;
          method_setImplementation(methods[j], (IMP)BitmapRepresentation);
          break;
        }
      }
      free(methods);
    }
    free(classes);
  }
  SEL factory = @selector(characterSetWithBitmapRepresentation:);
  Method own = class_getClassMethod([NSMutableCharacterSet class], factory);
  Method base = class_getClassMethod(set, factory);
  if (own != NULL && own != base) {
    gnustepMutableSetWithBitmap = ReplaceMethod(object_getClass([NSMutableCharacterSet class]), factory,
                                                (IMP)ForwardSetWithBitmap, NULL);
  }
  gnustepSetWithBitmap = ReplaceMethod(object_getClass(set), factory, (IMP)ForwardSetWithBitmap, "@@:@");
}

/* ---- Installing ---- */

static void InstallLocaleServices(void) {
  Class locale = [NSLocale class];
  Class localeMeta = object_getClass(locale);
  ReplaceMethod(localeMeta, @selector(canonicalLocaleIdentifierFromString:),
                (IMP)CanonicalLocaleIdentifierFromString, "@@:@");
  gnustepComponentsFromLocaleIdentifier = ReplaceMethod(localeMeta, @selector(componentsFromLocaleIdentifier:),
                                                        (IMP)ComponentsFromLocaleIdentifier, "@@:@");
  gnustepInitWithLocaleIdentifier =
      ReplaceMethod(locale, @selector(initWithLocaleIdentifier:), (IMP)InitWithLocaleIdentifier, "@@:@");
  gnustepObjectForKey = ReplaceMethod(locale, @selector(objectForKey:), (IMP)LocaleObjectForKey, "@@:@");
  ReplaceMethod(locale, @selector(displayNameForKey:value:), (IMP)DisplayNameForKeyValue, "@@:@@");

  Class zone = [NSTimeZone class];
  Class zoneMeta = object_getClass(zone);
  gnustepAbbreviationDictionary =
      ReplaceMethod(zoneMeta, @selector(abbreviationDictionary), (IMP)AbbreviationDictionary, "@@:");
  ReplaceMethod(zoneMeta, @selector(setAbbreviationDictionary:), (IMP)SetAbbreviationDictionary, "v@:@");
  ReplaceMethod(zoneMeta, @selector(timeZoneWithAbbreviation:), (IMP)TimeZoneWithAbbreviation, "@@:@");
  ReplaceMethod(zoneMeta, @selector(timeZoneDataVersion), (IMP)TimeZoneDataVersion, "@@:");
  gnustepSystemTimeZone = ReplaceMethod(zoneMeta, @selector(systemTimeZone), (IMP)SystemTimeZone, "@@:");
  gnustepLocalizedNameLocale =
      ReplaceMethod(zone, @selector(localizedName:locale:), (IMP)LocalizedNameLocale, "@@:q@");
  FollowTZ(zone);

  Class set = [NSCharacterSet class];
  Class setMeta = object_getClass(set);
  gnustepCharactersInString = ReplaceMethod(setMeta, @selector(characterSetWithCharactersInString:),
                                            (IMP)CharacterSetWithCharactersInString, "@@:@");
  gnustepCharactersFromFile = ReplaceMethod(setMeta, @selector(characterSetWithContentsOfFile:),
                                            (IMP)CharacterSetWithContentsOfFile, "@@:@");
  InstallBitmaps();
}

void lumetra_install_locale_services(void) {
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, InstallLocaleServices);
}
