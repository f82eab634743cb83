/* URLs made from a reference relative to a base: GNUstep joins the two
   texts and keeps the "." and ".." segments ("https://h/dir/../x"); Cocoa
   resolves the reference as RFC 3986 section 5.2 does. */
#import <Foundation/Foundation.h>
#include "platform/objc/ReplaceMethod.h"
#include <objc/runtime.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

/* A part of a text: where it starts and how long it is; absent when start
   is NULL (an empty part is present, as in "http://h/p?"). */
struct Part {
  const char* start;
  size_t length;
};

struct Reference {
  struct Part scheme, authority, path, query, fragment;
};

/* The five parts, as the expression of RFC 3986 appendix B splits them. */
static struct Reference Split(const char* text) {
  struct Reference r;
  memset(&r, 0, sizeof r);
  const char* p = text;
  size_t n = strcspn(p, ":/?#");
  if (n > 0 && p[n] == ':') {
    r.scheme = (struct Part){p, n};
    p += n + 1;
  }
  if (p[0] == '/' && p[1] == '/') {
    p += 2;
    n = strcspn(p, "/?#");
    r.authority = (struct Part){p, n};
    p += n;
  }
  n = strcspn(p, "?#");
  r.path = (struct Part){p, n};
  p += n;
  if (*p == '?') {
    p++;
    n = strcspn(p, "#");
    r.query = (struct Part){p, n};
    p += n;
  }
  if (*p == '#') {
    p++;
    r.fragment = (struct Part){p, strlen(p)};
  }
  return r;
}

/* A growing text; on a failed allocation it is dropped and stays NULL. */
struct Text {
  char* bytes;
  size_t length, capacity;
};

static void Append(struct Text* t, const char* bytes, size_t n) {
  if (t->bytes == NULL && t->capacity != 0) return; /* failed before */
  if (t->length + n + 1 > t->capacity) {
    size_t capacity = (t->length + n + 1) * 2;
    char* grown = realloc(t->bytes, capacity);
    if (grown == NULL) {
      free(t->bytes);
      t->bytes = NULL;
      t->length = 0;
      t->capacity = 1;
      return;
    }
    t->bytes = grown;
    t->capacity = capacity;
  }
  memcpy(t->bytes + t->length, bytes, n);
  t->length += n;
  t->bytes[t->length] = '\0';
}

/* Drops the last segment written, with the "/" before it (RFC 3986 5.2.4). */
static void DropLastSegment(struct Text* out) {
  while (out->length > 0 && out->bytes[out->length - 1] != '/') out->length--;
  if (out->length > 0) out->length--;
  if (out->bytes) out->bytes[out->length] = '\0';
}

/* RFC 3986 5.2.4, remove_dot_segments, from input onto out. */
static void RemoveDotSegments(const char* in, size_t n, struct Text* out) {
  Append(out, "", 0);
  while (n > 0) {
    if (n >= 3 && memcmp(in, "../", 3) == 0) {
      in += 3, n -= 3;
    } else if (n >= 2 && memcmp(in, "./", 2) == 0) {
      in += 2, n -= 2;
    } else if (n >= 3 && memcmp(in, "/./", 3) == 0) {
      in += 2, n -= 2;
    } else if (n == 2 && memcmp(in, "/.", 2) == 0) {
      in = "/", n = 1;
    } else if (n >= 4 && memcmp(in, "/../", 4) == 0) {
      in += 3, n -= 3;
      DropLastSegment(out);
    } else if (n == 3 && memcmp(in, "/..", 3) == 0) {
      in = "/", n = 1;
      DropLastSegment(out);
    } else if ((n == 1 && in[0] == '.') || (n == 2 && memcmp(in, "..", 2) == 0)) {
      n = 0;
    } else {
      /* The first segment, with its leading "/", up to the next "/". */
      size_t end = in[0] == '/' ? 1 : 0;
      while (end < n && in[end] != '/') end++;
      Append(out, in, end);
      in += end, n -= end;
    }
  }
}

static void AppendPart(struct Text* t, const char* before, struct Part part) {
  if (part.start == NULL) return;
  Append(t, before, strlen(before));
  Append(t, part.start, part.length);
}

/* The target of reference against base (RFC 3986 5.2.2, 5.2.3, 5.3), or
   NULL; malloc'd. A reference with a scheme is not resolved: it is a URL
   of its own, as Cocoa takes it. */
static char* Resolve(const char* baseText, const char* referenceText) {
  struct Reference b = Split(baseText), r = Split(referenceText);
  if (b.scheme.start == NULL || r.scheme.start != NULL) return NULL;
  struct Text path = {NULL, 0, 0};
  struct Part authority = r.authority, query = r.query;
  if (r.authority.start != NULL) {
    RemoveDotSegments(r.path.start, r.path.length, &path);
  } else {
    authority = b.authority;
    if (r.path.length == 0) {
      Append(&path, b.path.start, b.path.length);
      if (r.query.start == NULL) query = b.query;
    } else if (r.path.start[0] == '/') {
      RemoveDotSegments(r.path.start, r.path.length, &path);
    } else {
      /* Merged: the base path up to its last "/", then the reference. */
      struct Text merged = {NULL, 0, 0};
      if (b.authority.start != NULL && b.path.length == 0) {
        Append(&merged, "/", 1);
      } else {
        size_t keep = b.path.length;
        while (keep > 0 && b.path.start[keep - 1] != '/') keep--;
        Append(&merged, b.path.start, keep);
      }
      Append(&merged, r.path.start, r.path.length);
      if (merged.bytes != NULL) RemoveDotSegments(merged.bytes, merged.length, &path);
      free(merged.bytes);
      if (merged.bytes == NULL) {
        free(path.bytes);
        return NULL;
      }
    }
  }
  struct Text out = {NULL, 0, 0};
  Append(&out, b.scheme.start, b.scheme.length);
  Append(&out, ":", 1);
  AppendPart(&out, "//", authority);
  if (path.bytes != NULL) Append(&out, path.bytes, path.length);
  AppendPart(&out, "?", query);
  AppendPart(&out, "#", r.fragment);
  BOOL failed = path.bytes == NULL && path.capacity != 0;
  free(path.bytes);
  if (failed) {
    free(out.bytes);
    return NULL;
  }
  return out.bytes;
}

static IMP gnustepAbsoluteString, gnustepAbsoluteURL;

static NSString* AbsoluteString(NSURL* self, SEL _cmd) {
  NSURL* base = [self baseURL];
  if (base != nil) {
    const char* reference = [[self relativeString] UTF8String];
    const char* against = [[base absoluteString] UTF8String];
    char* resolved = reference && against ? Resolve(against, reference) : NULL;
    if (resolved != NULL) {
      NSString* text = [NSString stringWithUTF8String:resolved];
      free(resolved);
      if (text != nil) return text;
    }
  }
  return ((id (*)(id, SEL))gnustepAbsoluteString)(self, _cmd);
}

static NSURL* AbsoluteURL(NSURL* self, SEL _cmd) {
  if ([self baseURL] == nil) return ((id (*)(id, SEL))gnustepAbsoluteURL)(self, _cmd);
  NSURL* url = [NSURL URLWithString:[self absoluteString]];
  return url != nil ? url : ((id (*)(id, SEL))gnustepAbsoluteURL)(self, _cmd);
}

static void InstallURLAdditions(void) {
  Class url = [NSURL class];
  gnustepAbsoluteString = ReplaceMethod(url, @selector(absoluteString), (IMP)AbsoluteString, NULL);
  gnustepAbsoluteURL = ReplaceMethod(url, @selector(absoluteURL), (IMP)AbsoluteURL, NULL);
}

void lumetra_install_url_additions(void) {
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, InstallURLAdditions);
}
