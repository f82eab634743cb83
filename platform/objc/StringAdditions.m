/* The locale-aware compares of NSString over ICU collation. GNUstep's own
   ignore the case-insensitive option when a locale is given, and it lacks
   "localizedStandardCompare:" (the ordering of names in a file listing:
   case aside, numbers by value, in the current locale). */
#import <Foundation/Foundation.h>
#include "platform/objc/ReplaceMethod.h"
#include <objc/runtime.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

/* ---- One collator per thread, kept for the last locale asked ---- */

struct CollatorCache {
  char* identifier;
  UCollator* collator;
};

static pthread_key_t cacheKey;

static void FreeCache(void* p) {
  struct CollatorCache* cache = p;
  if (cache->collator) ucol_close(cache->collator);
  free(cache->identifier);
  free(cache);
}

static void MakeCacheKey(void) { pthread_key_create(&cacheKey, FreeCache); }

/* The thread's collator for the identifier, opened again only when the
   locale changes (opening one costs far more than a compare); NULL when ICU
   fails. */
static UCollator* CollatorFor(const char* identifier) {
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, MakeCacheKey);
  struct CollatorCache* cache = pthread_getspecific(cacheKey);
  if (cache == NULL) {
    cache = calloc(1, sizeof *cache);
    if (cache == NULL) return NULL;
    pthread_setspecific(cacheKey, cache);
  }
  if (cache->collator != NULL && strcmp(cache->identifier, identifier) == 0) return cache->collator;
  if (cache->collator != NULL) ucol_close(cache->collator);
  free(cache->identifier);
  cache->collator = NULL;
  cache->identifier = strdup(identifier);
  if (cache->identifier == NULL) return NULL;
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(identifier, &status);
  if (U_FAILURE(status)) {
    if (collator) ucol_close(collator);
    return NULL;
  }
  cache->collator = collator;
  return collator;
}

/* ---- Texts as UTF-16 for ICU ---- */

enum { kInlineUnits = 128 };

/* UTF-16 units in a buffer of the caller's or, when longer, a malloc'd one. */
struct Units {
  UChar* p;
  int32_t n;
  UChar inline_[kInlineUnits];
};

static void ReleaseUnits(struct Units* u) {
  if (u->p != u->inline_) free(u->p);
  u->p = NULL;
}

static BOOL UnitsOf(NSString* s, NSRange range, struct Units* u) {
  u->p = u->inline_;
  u->n = (int32_t)range.length;
  if (range.length > kInlineUnits) {
    u->p = malloc(sizeof(UChar) * range.length);
    if (u->p == NULL) return NO;
  }
  if (range.length) [s getCharacters:(unichar*)u->p range:range];
  return YES;
}

/* The case-folded copy of u, malloc'd into out. */
static BOOL FoldCase(const struct Units* u, uint32_t options, struct Units* out) {
  int32_t capacity = u->n + 16;
  for (int attempt = 0; attempt < 2; attempt++) {
    out->p = malloc(sizeof(UChar) * (size_t)capacity);
    if (out->p == NULL) return NO;
    UErrorCode status = U_ZERO_ERROR;
    out->n = u_strFoldCase(out->p, capacity, u->p, u->n, options, &status);
    if (U_SUCCESS(status)) return YES;
    free(out->p);
    out->p = NULL;
    if (status != U_BUFFER_OVERFLOW_ERROR) return NO;
    capacity = out->n;
  }
  return NO;
}

/* ---- Comparing ---- */

/* ICU takes 32-bit lengths, and case folding can triple a text. */
static const NSUInteger kLongestText = INT32_MAX / 4;

static NSComparisonResult Ordering(UCollationResult r) {
  return r == UCOL_LESS ? NSOrderedAscending : r == UCOL_GREATER ? NSOrderedDescending : NSOrderedSame;
}

static BOOL IsTurkic(const char* identifier) {
  char language[16] = "";
  UErrorCode status = U_ZERO_ERROR;
  uloc_getLanguage(identifier, language, sizeof language, &status);
  return U_SUCCESS(status) && (strcmp(language, "tr") == 0 || strcmp(language, "az") == 0);
}

static IMP gnustepCompareOptionsRangeLocale;

static NSComparisonResult GNUstepCompare(id self, NSString* other, NSStringCompareOptions options, NSRange range,
                                         id locale) {
  return ((NSComparisonResult (*)(id, SEL, id, NSStringCompareOptions, NSRange, id))gnustepCompareOptionsRangeLocale)(
      self, @selector(compare:options:range:locale:), other, options, range, locale);
}

/* The receiver's characters in range against the whole of other, ordered by
   the collation of the locale's identifier and Cocoa's options: case,
   diacritic and width insensitivity, numbers by value, forced ordering. */
static NSComparisonResult Collate(NSString* self, NSString* other, NSStringCompareOptions options, NSRange range,
                                  NSString* identifierText) {
  NSUInteger otherLength = [other length];
  const char* identifier = [identifierText UTF8String];
  UCollator* collator = identifier ? CollatorFor(identifier) : NULL;
  if (collator == NULL || range.length > kLongestText || otherLength > kLongestText) {
    return GNUstepCompare(self, other, options, range, nil);
  }
  struct Units a, b;
  if (!UnitsOf(self, range, &a)) return GNUstepCompare(self, other, options, range, nil);
  if (!UnitsOf(other, NSMakeRange(0, otherLength), &b)) {
    ReleaseUnits(&a);
    return GNUstepCompare(self, other, options, range, nil);
  }

  BOOL caseless = (options & NSCaseInsensitiveSearch) != 0;
  BOOL accentless = (options & NSDiacriticInsensitiveSearch) != 0;
  BOOL widthless = (options & NSWidthInsensitiveSearch) != 0;
  UColAttributeValue strength = accentless ? UCOL_PRIMARY : (caseless || widthless) ? UCOL_SECONDARY : UCOL_TERTIARY;
  UErrorCode status = U_ZERO_ERROR;
  ucol_setStrength(collator, strength);
  /* Below the tertiary level case is lost; the case level keeps it when
     only accents or widths are to be ignored. */
  ucol_setAttribute(collator, UCOL_CASE_LEVEL, !caseless && strength != UCOL_TERTIARY ? UCOL_ON : UCOL_OFF, &status);
  ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, (options & NSNumericSearch) ? UCOL_ON : UCOL_OFF, &status);

  UCollationResult r = UCOL_EQUAL;
  if (caseless) {
    /* Folded first: some tailorings (en_US_POSIX) order case at the primary
       level, where no strength sets it aside. */
    uint32_t fold = IsTurkic(identifier) ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    struct Units fa = {NULL, 0, {0}}, fb = {NULL, 0, {0}};
    if (FoldCase(&a, fold, &fa) && FoldCase(&b, fold, &fb)) {
      r = ucol_strcoll(collator, fa.p, fa.n, fb.p, fb.n);
    } else {
      r = ucol_strcoll(collator, a.p, a.n, b.p, b.n);
    }
    free(fa.p);
    free(fb.p);
  } else {
    r = ucol_strcoll(collator, a.p, a.n, b.p, b.n);
  }

  if (r == UCOL_EQUAL && (options & NSForcedOrderingSearch)) {
    /* Texts that differ are never the same: all levels, then the units. */
    ucol_setStrength(collator, UCOL_IDENTICAL);
    ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_OFF, &status);
    r = ucol_strcoll(collator, a.p, a.n, b.p, b.n);
    if (r == UCOL_EQUAL) {
      int32_t c = u_strCompare(a.p, a.n, b.p, b.n, 0);
      r = c < 0 ? UCOL_LESS : c > 0 ? UCOL_GREATER : UCOL_EQUAL;
    }
  }
  ReleaseUnits(&a);
  ReleaseUnits(&b);
  return Ordering(r);
}

static NSString* CurrentIdentifier(void) { return [[NSLocale currentLocale] localeIdentifier]; }

static NSComparisonResult CompareOptionsRangeLocale(id self, SEL _cmd, NSString* other, NSStringCompareOptions options,
                                                    NSRange range, id locale) {
  (void)_cmd;
  if (locale == nil || other == nil) return GNUstepCompare(self, other, options, range, locale);
  NSUInteger length = [self length];
  if (range.location > length || range.length > length - range.location) {
    /* GNUstep's own range check and exception. */
    return GNUstepCompare(self, other, options, range, nil);
  }
  /* Cocoa still takes a dictionary here, for the current locale. */
  NSString* identifier = [locale isKindOfClass:[NSLocale class]] ? [locale localeIdentifier] : CurrentIdentifier();
  return Collate(self, other, options, range, identifier);
}

static NSComparisonResult InCurrentLocale(id self, SEL _cmd, NSString* other, NSStringCompareOptions options) {
  (void)_cmd;
  if (other == nil) return GNUstepCompare(self, other, options, NSMakeRange(0, [self length]), nil);
  return Collate(self, other, options, NSMakeRange(0, [self length]), CurrentIdentifier());
}

static NSComparisonResult LocalizedCompare(id self, SEL _cmd, NSString* other) {
  return InCurrentLocale(self, _cmd, other, 0);
}

static NSComparisonResult LocalizedCaseInsensitiveCompare(id self, SEL _cmd, NSString* other) {
  return InCurrentLocale(self, _cmd, other, NSCaseInsensitiveSearch);
}

static NSComparisonResult LocalizedStandardCompare(id self, SEL _cmd, NSString* other) {
  return InCurrentLocale(self, _cmd, other,
                         NSCaseInsensitiveSearch | NSNumericSearch | NSWidthInsensitiveSearch | NSForcedOrderingSearch);
}

static void InstallStringAdditions(void) {
  Class string = [NSString class];
  char oneString[64];
  snprintf(oneString, sizeof oneString, "%s%d@0:%d@%d", @encode(NSComparisonResult), (int)(3 * sizeof(id)),
           (int)sizeof(id), (int)(2 * sizeof(id)));
  gnustepCompareOptionsRangeLocale = ReplaceMethod(string, @selector(compare:options:range:locale:),
                                                   (IMP)CompareOptionsRangeLocale, NULL);
  if (gnustepCompareOptionsRangeLocale == NULL) return;
  ReplaceMethod(string, @selector(localizedCompare:), (IMP)LocalizedCompare, oneString);
  ReplaceMethod(string, @selector(localizedCaseInsensitiveCompare:), (IMP)LocalizedCaseInsensitiveCompare, oneString);
  ReplaceMethod(string, @selector(localizedStandardCompare:), (IMP)LocalizedStandardCompare, oneString);
}

void lumetra_install_string_additions(void) {
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, InstallStringAdditions);
}
