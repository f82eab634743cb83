/* The path methods of NSString, done over UTF-16 units (GNUstep's NSURL
   path methods split paths with them): "/" is the one separator,
   "~" at the start names a home folder, "." and ".." keep their meaning,
   and every other character belongs to a name. Results are made with
   lumetra_string_with_units, so a name that begins with U+FEFF keeps it. */
#import <Foundation/Foundation.h>
#include "platform/objc/GNUstepSymbols.h"
#include "platform/objc/Paths.h"
#include "platform/objc/ReplaceMethod.h"

#include <limits.h>
#include <objc/runtime.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#define NSHomeDirectory LUMETRA_GNUSTEP_SYMBOL(NSHomeDirectory)
#define NSHomeDirectoryForUser LUMETRA_GNUSTEP_SYMBOL(NSHomeDirectoryForUser)

static const unichar kSlash = '/', kDot = '.', kTilde = '~';

/* NSMakeRange's overflow check calls into GNUstep base by name, which would
   make the client need the library at exec; these ranges never overflow. */
static NSRange Span(NSUInteger location, NSUInteger length) {
  NSRange r = {location, length};
  return r;
}

/* ---- strings of units */

NSString* lumetra_string_with_units(const unichar* units, NSUInteger length) {
  if (length == 0) return [NSString string];
  /* GNUstep keeps a leading U+FEFF only when the byte order is named. */
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  NSStringEncoding encoding = NSUTF16LittleEndianStringEncoding;
#else
  NSStringEncoding encoding = NSUTF16BigEndianStringEncoding;
#endif
  if (length > NSUIntegerMax / sizeof(unichar)) return nil;
  /* From characters is the cheap way (no converter is opened), but it takes
     a leading U+FEFF or U+FFFE for a byte-order mark. */
  NSString* s = units[0] != 0xfeff && units[0] != 0xfffe ? [[NSString alloc] initWithCharacters:units length:length] : nil;
  if (s != nil) return [s autorelease];
  s = [[NSString alloc] initWithBytes:units length:length * sizeof(unichar) encoding:encoding];
  if (s != nil) return [s autorelease];
  /* GNUstep makes no string of a lone surrogate (a receiver cut inside a
     pair): it becomes U+FFFD, as it does when text crosses to UTF-8. */
  unichar* mended = malloc(length * sizeof(unichar));
  if (mended == NULL) return nil;
  for (NSUInteger i = 0; i < length; i++) {
    unichar c = units[i];
    BOOL high = c >= 0xd800 && c <= 0xdbff, low = c >= 0xdc00 && c <= 0xdfff;
    if (high && i + 1 < length && units[i + 1] >= 0xdc00 && units[i + 1] <= 0xdfff) {
      mended[i] = c;
      mended[i + 1] = units[i + 1];
      i++;
      continue;
    }
    mended[i] = high || low ? 0xfffd : c;
  }
  s = [[NSString alloc] initWithBytes:mended length:length * sizeof(unichar) encoding:encoding];
  free(mended);
  return [s autorelease];
}

/* A growing run of units; `failed` once an allocation has failed. */
typedef struct {
  unichar* u;
  NSUInteger n, capacity;
  BOOL failed;
} Units;

static void Reserve(Units* b, NSUInteger more) {
  if (b->failed) return;
  if (more > NSUIntegerMax / 2 / sizeof(unichar) - b->n) {
    b->failed = YES;
    return;
  }
  if (b->n + more <= b->capacity) return;
  NSUInteger capacity = (b->n + more) * 2 + 16;
  unichar* grown = realloc(b->u, capacity * sizeof(unichar));
  if (grown == NULL) {
    b->failed = YES;
    return;
  }
  b->u = grown;
  b->capacity = capacity;
}

static void Add(Units* b, const unichar* u, NSUInteger n) {
  Reserve(b, n);
  if (b->failed || n == 0) return;
  memcpy(b->u + b->n, u, n * sizeof(unichar));
  b->n += n;
}

static void AddUnit(Units* b, unichar c) { Add(b, &c, 1); }

/* The units of a string (nil gives none). */
static Units Of(NSString* s) {
  Units b = {NULL, 0, 0, NO};
  NSUInteger n = [s length];
  Reserve(&b, n ? n : 1);
  if (!b.failed && n) {
    [s getCharacters:b.u range:Span(0, n)];
    b.n = n;
  }
  return b;
}

/* The string of b, which is freed. */
static NSString* Made(Units* b) {
  NSString* s = b->failed ? nil : lumetra_string_with_units(b->u, b->n);
  free(b->u);
  memset(b, 0, sizeof *b);
  return s;
}

/* ---- plain path operations on units */

/* The length without trailing slashes; a path of slashes keeps one. */
static NSUInteger TrimEnd(const unichar* p, NSUInteger n) {
  while (n > 1 && p[n - 1] == kSlash) n--;
  return n;
}

static BOOL IsRoot(const unichar* p, NSUInteger n) { return n == 1 && p[0] == kSlash; }

/* Where the last component of p[0, n) starts (n already trimmed). */
static NSUInteger LastStart(const unichar* p, NSUInteger n) {
  NSUInteger i = n;
  while (i > 0 && p[i - 1] != kSlash) i--;
  return i;
}

/* Runs of slashes made one, trailing ones dropped, in place. */
static void Collapse(Units* b) {
  if (b->failed) return;
  NSUInteger kept = 0;
  for (NSUInteger i = 0; i < b->n; i++) {
    if (b->u[i] == kSlash && kept > 0 && b->u[kept - 1] == kSlash) continue;
    b->u[kept++] = b->u[i];
  }
  b->n = TrimEnd(b->u, kept);
}

static BOOL SameUnits(const unichar* a, NSUInteger an, const char* text) {
  NSUInteger n = strlen(text);
  if (an != n) return NO;
  for (NSUInteger i = 0; i < n; i++) {
    if (a[i] != (unichar)(unsigned char)text[i]) return NO;
  }
  return YES;
}

/* The home folder a leading "~name" stands for (nil for none). */
static NSString* HomeOf(const unichar* name, NSUInteger n) {
  if (n == 0) return NSHomeDirectory();
  return NSHomeDirectoryForUser(lumetra_string_with_units(name, n));
}

/* "~" or "~name" at the start replaced by that home folder; p unchanged
   when it starts otherwise, or the user is unknown. */
static Units ExpandTilde(const unichar* p, NSUInteger n) {
  NSString* home = nil;
  NSUInteger end = 0;
  if (n > 0 && p[0] == kTilde) {
    while (end < n && p[end] != kSlash) end++;
    home = HomeOf(p + 1, end - 1);
  }
  if (home == nil || [home length] == 0) {
    Units same = {NULL, 0, 0, NO};
    Add(&same, p, n);
    return same;
  }
  Units out = Of(home);
  AddUnit(&out, kSlash);
  Add(&out, p + end, n - end);
  Collapse(&out);
  return out;
}

/* Tilde expanded, empty and "." components dropped, ".." taking out the
   component before it in an absolute path (never above "/"); a relative
   path keeps its ".." and a leading ".". */
static Units Standardize(const unichar* p, NSUInteger n) {
  Units path = ExpandTilde(p, n);
  Units out = {NULL, 0, 0, NO};
  out.failed = path.failed;
  BOOL absolute = path.n > 0 && path.u[0] == kSlash;
  if (absolute) AddUnit(&out, kSlash);
  NSUInteger first = out.n; /* where the components begin */
  NSUInteger i = 0, kept = 0;
  while (!path.failed && i < path.n) {
    while (i < path.n && path.u[i] == kSlash) i++;
    NSUInteger start = i;
    while (i < path.n && path.u[i] != kSlash) i++;
    const unichar* c = path.u + start;
    NSUInteger len = i - start;
    if (len == 0) break;
    if (SameUnits(c, len, ".") && (absolute || kept > 0)) continue;
    if (SameUnits(c, len, "..") && absolute) {
      /* Back to the slash before the last component kept. */
      if (kept > 0) {
        while (out.n > first && out.u[out.n - 1] != kSlash) out.n--;
        if (out.n > first) out.n--;
        kept--;
      }
      continue;
    }
    if (out.n > first) AddUnit(&out, kSlash);
    Add(&out, c, len);
    kept++;
  }
  free(path.u);
  return out;
}

/* The file-system form of a path (autoreleased); NULL when it holds a NUL
   or has none. */
static const char* SystemForm(NSString* path) {
  if ([path rangeOfString:@"\0"].location != NSNotFound) return NULL;
  return [path UTF8String];
}

/* ---- NSString */

/* The receiver's units in the range that pick chooses from them. */
static NSString* Picked(NSString* self, NSRange (*pick)(const unichar*, NSUInteger)) {
  Units b = Of(self);
  NSRange r = b.failed ? Span(0, 0) : pick(b.u, b.n);
  NSString* s = b.failed ? nil : lumetra_string_with_units(b.u + r.location, r.length);
  free(b.u);
  return s;
}

/* The receiver through an operation on its units. */
static NSString* Through(NSString* self, Units (*operation)(const unichar*, NSUInteger)) {
  Units b = Of(self);
  Units out = operation(b.u, b.n);
  out.failed = out.failed || b.failed;
  free(b.u);
  return Made(&out);
}

static NSRange LastComponent(const unichar* p, NSUInteger n) {
  n = TrimEnd(p, n);
  NSUInteger start = IsRoot(p, n) ? 0 : LastStart(p, n);
  return Span(start, n - start);
}

static NSRange AllButLastComponent(const unichar* p, NSUInteger n) {
  n = TrimEnd(p, n);
  if (IsRoot(p, n)) return Span(0, 1);
  NSUInteger start = LastStart(p, n);
  if (start == 0) return Span(0, 0);
  if (start == 1) return Span(0, 1); /* "/name" */
  return Span(0, TrimEnd(p, start - 1));
}

static NSString* S_lastPathComponent(NSString* self, SEL _cmd) {
  (void)_cmd;
  return Picked(self, LastComponent);
}

static NSString* S_stringByDeletingLastPathComponent(NSString* self, SEL _cmd) {
  (void)_cmd;
  return Picked(self, AllButLastComponent);
}

static NSArray* S_pathComponents(NSString* self, SEL _cmd) {
  (void)_cmd;
  Units b = Of(self);
  if (b.failed) return nil;
  NSMutableArray* parts = [NSMutableArray array];
  if (b.n > 0 && b.u[0] == kSlash) [parts addObject:@"/"];
  NSUInteger i = 0, named = 0;
  while (i < b.n) {
    while (i < b.n && b.u[i] == kSlash) i++;
    NSUInteger start = i;
    while (i < b.n && b.u[i] != kSlash) i++;
    NSString* part = i > start ? lumetra_string_with_units(b.u + start, i - start) : nil;
    if (part != nil) {
      [parts addObject:part];
      named++;
    }
  }
  if (named > 0 && b.u[b.n - 1] == kSlash) [parts addObject:@"/"];
  free(b.u);
  return [NSArray arrayWithArray:parts];
}

static NSString* Joined(NSString* path, NSString* component) {
  Units c = Of(component); /* first: it may be no string, and raise */
  Units out = Of(path);
  if (out.n > 0) AddUnit(&out, kSlash);
  Add(&out, c.u, c.n);
  out.failed = out.failed || c.failed;
  free(c.u);
  Collapse(&out);
  return Made(&out);
}

static NSString* S_stringByAppendingPathComponent(NSString* self, SEL _cmd, NSString* component) {
  (void)_cmd;
  return Joined(self, component); /* nil as GNUstep takes it: no component */
}

static NSArray* S_stringsByAppendingPaths(NSString* self, SEL _cmd, NSArray* paths) {
  (void)_cmd;
  NSMutableArray* out = [NSMutableArray arrayWithCapacity:[paths count]];
  NSEnumerator* e = [paths objectEnumerator];
  id path;
  while ((path = [e nextObject]) != nil) [out addObject:Joined(self, path)];
  return [NSArray arrayWithArray:out];
}

/* The components with "/" between each two: "/" first (or an empty first
   component) makes the path absolute, an empty last one keeps a trailing
   "/"; runs of slashes become one. */
static NSString* S_pathWithComponents(id self, SEL _cmd, NSArray* components) {
  (void)self;
  (void)_cmd;
  Units out = {NULL, 0, 0, NO};
  NSUInteger count = [components count];
  BOOL trailing = NO;
  for (NSUInteger i = 0; i < count; i++) {
    Units c = Of([[components objectAtIndex:i] description]);
    if (i > 0) AddUnit(&out, kSlash);
    Add(&out, c.u, c.n);
    out.failed = out.failed || c.failed;
    trailing = i > 0 && i + 1 == count && c.n == 0;
    free(c.u);
  }
  Collapse(&out);
  if (trailing && !out.failed && !IsRoot(out.u, out.n)) AddUnit(&out, kSlash);
  return Made(&out);
}

/* Where the extension's dot is in p[0, n) (n trimmed), or NSNotFound: the
   last dot of the last component, not its first character; ".." has none. */
static NSUInteger ExtensionDot(const unichar* p, NSUInteger n) {
  if (IsRoot(p, n)) return NSNotFound;
  NSUInteger start = LastStart(p, n);
  if (SameUnits(p + start, n - start, "..")) return NSNotFound; /* a folder, not a name */
  for (NSUInteger i = n; i > start + 1; i--) {
    if (p[i - 1] == kDot) return i - 1;
  }
  return NSNotFound;
}

static NSRange Extension(const unichar* p, NSUInteger n) {
  n = TrimEnd(p, n);
  NSUInteger dot = ExtensionDot(p, n);
  return dot == NSNotFound ? Span(0, 0) : Span(dot + 1, n - dot - 1);
}

static NSRange AllButExtension(const unichar* p, NSUInteger n) {
  n = TrimEnd(p, n);
  NSUInteger dot = ExtensionDot(p, n);
  return Span(0, dot == NSNotFound ? n : dot);
}

static NSString* S_pathExtension(NSString* self, SEL _cmd) {
  (void)_cmd;
  return Picked(self, Extension);
}

static NSString* S_stringByDeletingPathExtension(NSString* self, SEL _cmd) {
  (void)_cmd;
  return Picked(self, AllButExtension);
}

static NSString* S_stringByAppendingPathExtension(NSString* self, SEL _cmd, NSString* extension) {
  (void)_cmd;
  Units e = Of(extension); /* first: a receiver's units are never left behind if this raises */
  Units b = Of(self);
  NSUInteger n = TrimEnd(b.u, b.n);
  BOOL separator = NO;
  for (NSUInteger i = 0; i < e.n; i++) separator = separator || e.u[i] == kSlash;
  if (b.failed || e.failed || n == 0 || IsRoot(b.u, n) || separator) {
    /* Neither the empty path nor "/" has a name to extend, and an extension
       holding "/" would add a component. */
    free(b.u);
    free(e.u);
    return [[self copy] autorelease];
  }
  b.n = n;
  AddUnit(&b, kDot);
  Add(&b, e.u, e.n);
  b.failed = b.failed || e.failed;
  free(e.u);
  return Made(&b);
}

static NSString* S_stringByStandardizingPath(NSString* self, SEL _cmd) {
  (void)_cmd;
  return Through(self, Standardize);
}

static NSString* S_stringByExpandingTildeInPath(NSString* self, SEL _cmd) {
  (void)_cmd;
  return Through(self, ExpandTilde);
}

static NSString* S_stringByAbbreviatingWithTildeInPath(NSString* self, SEL _cmd) {
  (void)_cmd;
  Units b = Of(self);
  Units path = Standardize(b.u, b.n);
  free(b.u);
  Units h = Of(NSHomeDirectory());
  Units home = Standardize(h.u, h.n);
  free(h.u);
  Units out = {NULL, 0, 0, path.failed || home.failed};
  if (!out.failed) {
    BOOL inside = home.n > 1 && home.u[0] == kSlash && path.n >= home.n &&
                  memcmp(path.u, home.u, home.n * sizeof(unichar)) == 0 &&
                  (path.n == home.n || path.u[home.n] == kSlash);
    if (inside) {
      AddUnit(&out, kTilde);
      Add(&out, path.u + home.n, path.n - home.n);
    } else {
      Add(&out, path.u, path.n);
    }
  }
  free(path.u);
  free(home.u);
  return Made(&out);
}

static BOOL S_isAbsolutePath(NSString* self, SEL _cmd) {
  (void)_cmd;
  if ([self length] == 0) return NO;
  unichar c = [self characterAtIndex:0];
  return c == kSlash || c == kTilde;
}

/* Symbolic links resolved when the whole path exists; otherwise the path
   standardized. */
static NSString* S_stringByResolvingSymlinksInPath(NSString* self, SEL _cmd) {
  (void)_cmd;
  NSString* expanded = Through(self, ExpandTilde);
  if (expanded == nil || [expanded length] == 0 || [expanded characterAtIndex:0] != kSlash) return expanded;
  const char* form = SystemForm(expanded);
  char* real = form ? realpath(form, NULL) : NULL;
  NSString* resolved = real ? [[[NSString alloc] initWithBytes:real length:strlen(real)
                                                      encoding:NSUTF8StringEncoding] autorelease]
                            : nil;
  free(real);
  return resolved != nil ? resolved : Through(expanded, Standardize);
}

NSString* lumetra_path_inside(NSString* path, NSString* folder) {
  Units p = Of(path), f = Of(folder);
  NSString* s = nil;
  NSUInteger n = TrimEnd(f.u, f.n);
  BOOL root = IsRoot(f.u, n);
  NSUInteger skip = root ? 1 : n + 1; /* "folder/" */
  if (!p.failed && !f.failed && n > 0 && p.n > skip && memcmp(p.u, f.u, n * sizeof(unichar)) == 0 &&
      (root || p.u[n] == kSlash)) {
    s = lumetra_string_with_units(p.u + skip, p.n - skip);
  }
  free(p.u);
  free(f.u);
  return s;
}

/* ---- installing */

static void Replace(Class cls, const char* name, IMP imp) {
  ReplaceMethod(cls, sel_registerName(name), imp, NULL);
}

static void InstallPathAdditions(void) {
  Class string = [NSString class];
  Replace(string, "lastPathComponent", (IMP)S_lastPathComponent);
  Replace(string, "stringByDeletingLastPathComponent", (IMP)S_stringByDeletingLastPathComponent);
  Replace(string, "pathComponents", (IMP)S_pathComponents);
  Replace(string, "stringByAppendingPathComponent:", (IMP)S_stringByAppendingPathComponent);
  Replace(string, "stringsByAppendingPaths:", (IMP)S_stringsByAppendingPaths);
  Replace(object_getClass((id)string), "pathWithComponents:", (IMP)S_pathWithComponents);
  Replace(string, "pathExtension", (IMP)S_pathExtension);
  Replace(string, "stringByDeletingPathExtension", (IMP)S_stringByDeletingPathExtension);
  Replace(string, "stringByAppendingPathExtension:", (IMP)S_stringByAppendingPathExtension);
  Replace(string, "stringByStandardizingPath", (IMP)S_stringByStandardizingPath);
  Replace(string, "stringByExpandingTildeInPath", (IMP)S_stringByExpandingTildeInPath);
  Replace(string, "stringByAbbreviatingWithTildeInPath", (IMP)S_stringByAbbreviatingWithTildeInPath);
  Replace(string, "isAbsolutePath", (IMP)S_isAbsolutePath);
  Replace(string, "stringByResolvingSymlinksInPath", (IMP)S_stringByResolvingSymlinksInPath);
}

void lumetra_install_path_additions(void) {
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, InstallPathAdditions);
}
