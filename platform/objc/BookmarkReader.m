/* A strict reader of the binary property lists that bookmarks are written
   as. Layout: "bplist00", the objects, a table of their offsets, and a
   32-byte trailer (offset width, reference width, object count, top object,
   table offset; numbers big-endian). Nothing is read before it is known to
   lie inside the data, and the nesting is bounded, so hostile data is
   refused, not followed. Nor can it make the reader copy its bytes over and
   over: indices with one offset share what is read there, and the bytes of
   all distinct objects read may not add up to more than the objects' area,
   which a writer's objects, laid end to end, never do. */
#import <Foundation/Foundation.h>
#include "platform/objc/BookmarkReader.h"
#include "platform/objc/Paths.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

enum { kHeaderSize = 8, kTrailerSize = 32 };

/* A bookmark is a dictionary holding a dictionary of stored values, with a
   few dozen objects; these bounds are far above that. */
static const unsigned kMaxDepth = 2;
static const uint64_t kMaxObjects = 4096;
static const uint64_t kMaxEntries = 1024;

typedef struct {
  const uint8_t* bytes;
  uint64_t objectsEnd; /* objects lie in [kHeaderSize, objectsEnd) */
  const uint8_t* offsets;
  unsigned offsetSize;
  unsigned refSize;
  uint64_t count;
  uint32_t* slot;  /* per index: the first index with its offset */
  id* made;        /* per slot: the object once read (+1) */
  uint8_t* height; /* per slot: its dictionary levels (0 for a scalar) */
  uint64_t budget; /* bytes of the objects' area not yet taken by an object */
} Reader;

static uint64_t BigEndian(const uint8_t* p, unsigned size) {
  uint64_t value = 0;
  for (unsigned i = 0; i < size; i++) value = (value << 8) | p[i];
  return value;
}

/* Takes the bytes [start, end) of one object from the budget; NO when they
   are more than is left, so the objects overlap. */
static BOOL Take(Reader* r, uint64_t start, uint64_t end) {
  if (end - start > r->budget) return NO;
  r->budget -= end - start;
  return YES;
}

typedef struct {
  uint64_t offset;
  uint32_t index;
} Entry;

static int CompareEntries(const void* a, const void* b) {
  const Entry* x = a;
  const Entry* y = b;
  if (x->offset != y->offset) return x->offset < y->offset ? -1 : 1;
  return x->index < y->index ? -1 : x->index > y->index;
}

/* Gives each index the first index with the same offset: one object, read
   once however many indices name it. */
static BOOL AssignSlots(Reader* r) {
  Entry* entries = malloc(r->count * sizeof(Entry));
  if (entries == NULL) return NO;
  for (uint64_t i = 0; i < r->count; i++) {
    entries[i].offset = BigEndian(r->offsets + i * r->offsetSize, r->offsetSize);
    entries[i].index = (uint32_t)i;
  }
  qsort(entries, r->count, sizeof(Entry), CompareEntries);
  for (uint64_t i = 0; i < r->count; i++) {
    BOOL first = i == 0 || entries[i].offset != entries[i - 1].offset;
    r->slot[entries[i].index] = first ? entries[i].index : r->slot[entries[i - 1].index];
  }
  free(entries);
  return YES;
}

/* The length of the object whose marker is at *pos: the marker's low half,
   or the integer after it when that is 15. *pos moves to the contents. */
static BOOL ReadLength(const Reader* r, uint64_t* pos, uint64_t* length) {
  unsigned info = r->bytes[*pos] & 0x0f;
  *pos += 1;
  if (info != 0x0f) {
    *length = info;
    return YES;
  }
  if (*pos >= r->objectsEnd) return NO;
  uint8_t marker = r->bytes[*pos];
  if ((marker >> 4) != 0x1 || (marker & 0x0f) > 3) return NO;
  unsigned size = 1u << (marker & 0x0f);
  if (r->objectsEnd - *pos - 1 < size) return NO;
  *length = BigEndian(r->bytes + *pos + 1, size);
  *pos += 1 + size;
  return YES;
}

static BOOL ReadObject(Reader* r, uint64_t index, unsigned depth, id* out, uint8_t* height);

/* The dictionary whose marker is at start and references at pos. */
static id ReadDictionary(Reader* r, uint64_t start, uint64_t pos, uint64_t count, unsigned depth, uint8_t* height) {
  if (depth > kMaxDepth || count > kMaxEntries) return nil;
  if (count > (r->objectsEnd - pos) / (2 * (uint64_t)r->refSize)) return nil;
  if (!Take(r, start, pos + 2 * count * r->refSize)) return nil;
  id* keys = calloc(count ? count : 1, sizeof(id));
  id* values = calloc(count ? count : 1, sizeof(id));
  id result = nil;
  if (keys == NULL || values == NULL) goto done;
  uint8_t levels = 0;
  for (uint64_t i = 0; i < count; i++) {
    uint64_t keyRef = BigEndian(r->bytes + pos + i * r->refSize, r->refSize);
    uint64_t valueRef = BigEndian(r->bytes + pos + (count + i) * r->refSize, r->refSize);
    uint8_t keyHeight = 0, valueHeight = 0;
    if (!ReadObject(r, keyRef, depth + 1, &keys[i], &keyHeight)) goto done;
    if (![keys[i] isKindOfClass:[NSString class]]) goto done;
    if (!ReadObject(r, valueRef, depth + 1, &values[i], &valueHeight)) goto done;
    if (valueHeight > levels) levels = valueHeight;
  }
  result = [[NSDictionary alloc] initWithObjects:values forKeys:keys count:(NSUInteger)count];
  if (result != nil && [result count] != count) { /* a key twice */
    [result release];
    result = nil;
  }
  *height = levels + 1;
done:
  free(keys);
  free(values);
  return result;
}

/* UTF-16 (big-endian in the data) with every surrogate paired. */
static id ReadUTF16(const uint8_t* p, uint64_t units) {
  unichar* chars = malloc(units ? units * sizeof(unichar) : 1);
  if (chars == NULL) return nil;
  for (uint64_t i = 0; i < units; i++) chars[i] = (unichar)((p[2 * i] << 8) | p[2 * i + 1]);
  for (uint64_t i = 0; i < units; i++) {
    if (chars[i] >= 0xd800 && chars[i] <= 0xdbff && i + 1 < units && chars[i + 1] >= 0xdc00 && chars[i + 1] <= 0xdfff) {
      i++;
    } else if (chars[i] >= 0xd800 && chars[i] <= 0xdfff) {
      free(chars);
      return nil;
    }
  }
  id s = [lumetra_string_with_units(chars, (NSUInteger)units) retain]; /* a leading U+FEFF kept */
  free(chars);
  return s;
}

/* The object at index, as a +1 reference kept in r->made; refused (NO) when
   anything about it does not fit. */
static BOOL ReadObject(Reader* r, uint64_t index, unsigned depth, id* out, uint8_t* height) {
  if (index >= r->count) return NO;
  uint32_t slot = r->slot[index];
  if (r->made[slot] != nil) {
    if (r->height[slot] != 0 && depth + r->height[slot] - 1 > kMaxDepth) return NO;
    *out = r->made[slot];
    *height = r->height[slot];
    return YES;
  }
  uint64_t pos = BigEndian(r->offsets + index * r->offsetSize, r->offsetSize);
  if (pos < kHeaderSize || pos >= r->objectsEnd) return NO;
  uint64_t start = pos;
  uint8_t marker = r->bytes[pos];
  uint64_t left = r->objectsEnd - pos - 1; /* bytes after the marker */
  uint8_t levels = 0;
  id object = nil;
  uint64_t length = 0;
  switch (marker >> 4) {
    case 0x0:
      if ((marker == 0x08 || marker == 0x09) && Take(r, start, pos + 1)) {
        object = [[NSNumber alloc] initWithBool:marker == 0x09];
      }
      break;
    case 0x1: {
      unsigned size = 1u << (marker & 0x0f);
      if ((marker & 0x0f) > 3 || left < size || !Take(r, start, pos + 1 + size)) break;
      /* Eight bytes are signed; fewer are not, and fit a long long. */
      object = [[NSNumber alloc] initWithLongLong:(long long)BigEndian(r->bytes + pos + 1, size)];
      break;
    }
    case 0x3: {
      if (marker != 0x33 || left < 8 || !Take(r, start, pos + 9)) break;
      uint64_t bits = BigEndian(r->bytes + pos + 1, 8);
      double seconds;
      memcpy(&seconds, &bits, sizeof seconds);
      if (isfinite(seconds)) object = [[NSDate alloc] initWithTimeIntervalSinceReferenceDate:seconds];
      break;
    }
    case 0x4:
      if (!ReadLength(r, &pos, &length) || length > r->objectsEnd - pos || !Take(r, start, pos + length)) break;
      object = [[NSData alloc] initWithBytes:r->bytes + pos length:(NSUInteger)length];
      break;
    case 0x5: {
      if (!ReadLength(r, &pos, &length) || length > r->objectsEnd - pos || !Take(r, start, pos + length)) break;
      BOOL ascii = YES;
      for (uint64_t i = 0; i < length && ascii; i++) ascii = r->bytes[pos + i] < 0x80;
      if (ascii) {
        object = [[NSString alloc] initWithBytes:r->bytes + pos length:(NSUInteger)length encoding:NSASCIIStringEncoding];
      }
      break;
    }
    case 0x6:
      if (!ReadLength(r, &pos, &length) || length > (r->objectsEnd - pos) / 2 || !Take(r, start, pos + 2 * length)) {
        break;
      }
      object = ReadUTF16(r->bytes + pos, length);
      break;
    case 0xd:
      if (!ReadLength(r, &pos, &length)) break;
      object = ReadDictionary(r, start, pos, length, depth, &levels);
      break;
    default:
      break; /* arrays, sets, reals and the rest: never written in a bookmark */
  }
  if (object == nil) return NO;
  r->made[slot] = object;
  r->height[slot] = levels;
  *out = object;
  *height = levels;
  return YES;
}

NSDictionary* lumetra_read_bookmark(NSData* data) {
  const uint8_t* bytes = [data bytes];
  uint64_t size = [data length];
  if (size < kHeaderSize + kTrailerSize + 2 || memcmp(bytes, "bplist00", kHeaderSize) != 0) return nil;
  const uint8_t* trailer = bytes + size - kTrailerSize;
  Reader r;
  memset(&r, 0, sizeof r);
  r.bytes = bytes;
  r.offsetSize = trailer[6];
  r.refSize = trailer[7];
  r.count = BigEndian(trailer + 8, 8);
  uint64_t top = BigEndian(trailer + 16, 8);
  uint64_t table = BigEndian(trailer + 24, 8);
  if (r.offsetSize < 1 || r.offsetSize > 8 || r.refSize < 1 || r.refSize > 8) return nil;
  if (r.count < 1 || r.count > kMaxObjects || top >= r.count) return nil;
  if (table <= kHeaderSize || table > size - kTrailerSize) return nil;
  if (r.count > (size - kTrailerSize - table) / r.offsetSize) return nil;
  r.objectsEnd = table;
  r.offsets = bytes + table;
  r.budget = table - kHeaderSize;
  r.slot = calloc(r.count, sizeof(uint32_t));
  r.made = calloc(r.count, sizeof(id));
  r.height = calloc(r.count, 1);
  id result = nil;
  uint8_t height = 0;
  if (r.slot != NULL && r.made != NULL && r.height != NULL && AssignSlots(&r) &&
      ReadObject(&r, top, 1, &result, &height) &&
      [result isKindOfClass:[NSDictionary class]]) {
    [[result retain] autorelease];
  } else {
    result = nil;
  }
  if (r.made != NULL) {
    for (uint64_t i = 0; i < r.count; i++) [r.made[i] release];
  }
  free(r.slot);
  free(r.made);
  free(r.height);
  return result;
}
