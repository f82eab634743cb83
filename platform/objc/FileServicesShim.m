/* Messages of NSURL, NSBundle and NSError that GNUstep base lacks, stubs or
   answers otherwise than Cocoa: file resource values, bookmarks, bundle
   loading and lookups, localization choice and 64-bit error codes. They are
   put in place with class_addMethod/class_replaceMethod by
   lumetra_install_file_services(), which the one installer calls. Objects
   made here come from +alloc/+allocWithZone: (GNUstep keeps a hidden
   reference count in front of each object). */
#define _GNU_SOURCE 1 /* statx */
#import <Foundation/Foundation.h>
#include "platform/objc/GNUstepSymbols.h"
#include "platform/objc/BookmarkReader.h"
#include "platform/objc/Paths.h"
#include "platform/objc/ReplaceMethod.h"

#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <math.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

void lumetra_install_file_services(void);

enum {
  kFileNoSuchFile = 4,
  kFileReadUnknown = 256,
  kFileReadNoPermission = 257,
  kFileReadCorruptFile = 259,
  kFileReadNoSuchFile = 260,
  kFileReadUnsupportedScheme = 262,
  kFileReadTooLarge = 263,
  kFileWriteUnknown = 512,
  kFileWriteNoPermission = 513,
  kFileWriteOutOfSpace = 640,
  kExecutableNotLoadable = 3584,
  kExecutableArchitectureMismatch = 3585,
  kExecutableLoad = 3587,
};

/* Bookmark data larger than this is refused unread. */
static const NSUInteger kBookmarkLimit = 1024 * 1024;

/* ---- errors */

static NSError* CocoaError(NSInteger code, NSString* path, int posixError) {
  NSMutableDictionary* info = [NSMutableDictionary dictionary];
  if (path != nil) [info setObject:path forKey:NSFilePathErrorKey];
  if (posixError != 0) {
    NSError* underlying = [NSError errorWithDomain:NSPOSIXErrorDomain code:posixError userInfo:nil];
    [info setObject:underlying forKey:NSUnderlyingErrorKey];
  }
  return [NSError errorWithDomain:NSCocoaErrorDomain code:code userInfo:info];
}

static void Fail(NSError** error, NSInteger code, NSString* path, int posixError) {
  if (error != NULL) *error = CocoaError(code, path, posixError);
}

static NSInteger ReadErrorCode(int err) {
  if (err == ENOENT || err == ENOTDIR) return kFileReadNoSuchFile;
  if (err == EACCES || err == EPERM) return kFileReadNoPermission;
  return kFileReadUnknown;
}

static NSInteger WriteErrorCode(int err) {
  if (err == ENOENT || err == ENOTDIR) return kFileNoSuchFile;
  if (err == EACCES || err == EPERM || err == EROFS) return kFileWriteNoPermission;
  if (err == ENOSPC) return kFileWriteOutOfSpace;
  return kFileWriteUnknown;
}

/* ---- paths */

/* The absolute path of a file URL, as it is; nil for another URL. */
static NSString* FilePath(NSURL* url) {
  if (url == nil || ![url isFileURL]) return nil;
  NSString* path = [[url absoluteURL] path];
  return path == nil ? @"" : path;
}

/* The same, standardized ("." and ".." taken out): what bookmarks store. */
static NSString* StandardPath(NSURL* url) {
  NSString* path = FilePath(url);
  if (path == nil || [path length] == 0) return path;
  return [path stringByStandardizingPath];
}

/* The file-system form of a path, or NULL for one that has none (empty,
   relative, or holding NUL). */
static const char* SystemPath(NSString* path) {
  if (path == nil || ![path hasPrefix:@"/"]) return NULL;
  if ([path rangeOfString:@"\0"].location != NSNotFound) return NULL;
  return [path fileSystemRepresentation];
}

static int LStat(NSString* path, struct stat* st) {
  const char* p = SystemPath(path);
  if (p == NULL) {
    errno = ENOENT;
    return -1;
  }
  return lstat(p, st);
}

/* Opens a regular file to read, never anything else (a device may act on
   open): examined first, then opened non-blocking and examined again, so
   that a FIFO put in its place cannot hang. The descriptor, with the file in
   *st; -1 with errno set when it cannot be examined or opened; -2 when it is
   no regular file. */
static int OpenRegular(const char* p, struct stat* st) {
  if (stat(p, st) != 0) return -1;
  if (!S_ISREG(st->st_mode)) return -2;
  int fd = open(p, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    return -2;
  }
  return fd;
}

static NSDate* DateOf(struct timespec t) {
  return [NSDate dateWithTimeIntervalSince1970:(double)t.tv_sec + (double)t.tv_nsec / 1e9];
}

/* ---- resource values */

static NSNumber* Bool(BOOL value) { return [NSNumber numberWithBool:value]; }

static NSString* ResourceType(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFIFO: return NSURLFileResourceTypeNamedPipe;
    case S_IFCHR: return NSURLFileResourceTypeCharacterSpecial;
    case S_IFDIR: return NSURLFileResourceTypeDirectory;
    case S_IFBLK: return NSURLFileResourceTypeBlockSpecial;
    case S_IFREG: return NSURLFileResourceTypeRegular;
    case S_IFLNK: return NSURLFileResourceTypeSymbolicLink;
    case S_IFSOCK: return NSURLFileResourceTypeSocket;
    default: return NSURLFileResourceTypeUnknown;
  }
}

static NSDate* BirthTime(const char* path) {
#ifdef STATX_BTIME
  struct statx sx;
  if (statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    struct timespec t;
    t.tv_sec = sx.stx_btime.tv_sec;
    t.tv_nsec = sx.stx_btime.tv_nsec;
    return DateOf(t);
  }
#else
  (void)path;
#endif
  return nil;
}

/* The value of one key for the item at path (already examined into st), or
   nil when it has none. */
static id ValueOf(NSString* key, NSString* path, const struct stat* st) {
  const char* p = SystemPath(path);
  BOOL regular = S_ISREG(st->st_mode);
  if ([key isEqual:NSURLNameKey] || [key isEqual:NSURLLocalizedNameKey]) return [path lastPathComponent];
  if ([key isEqual:NSURLPathKey]) return path;
  if ([key isEqual:NSURLParentDirectoryURLKey]) {
    if ([path isEqual:@"/"]) return nil;
    return [NSURL fileURLWithPath:[path stringByDeletingLastPathComponent] isDirectory:YES];
  }
  if ([key isEqual:NSURLIsRegularFileKey]) return Bool(regular);
  if ([key isEqual:NSURLIsDirectoryKey]) return Bool(S_ISDIR(st->st_mode));
  if ([key isEqual:NSURLIsSymbolicLinkKey]) return Bool(S_ISLNK(st->st_mode));
  if ([key isEqual:NSURLIsHiddenKey]) return Bool([[path lastPathComponent] hasPrefix:@"."]);
  if ([key isEqual:NSURLIsReadableKey]) return Bool(access(p, R_OK) == 0);
  if ([key isEqual:NSURLIsWritableKey]) return Bool(access(p, W_OK) == 0);
  if ([key isEqual:NSURLIsExecutableKey]) return Bool(access(p, X_OK) == 0);
  if ([key isEqual:NSURLFileSizeKey] || [key isEqual:NSURLTotalFileSizeKey]) {
    return regular ? [NSNumber numberWithUnsignedLongLong:(unsigned long long)st->st_size] : nil;
  }
  if ([key isEqual:NSURLFileAllocatedSizeKey] || [key isEqual:NSURLTotalFileAllocatedSizeKey]) {
    return [NSNumber numberWithUnsignedLongLong:(unsigned long long)st->st_blocks * 512ULL];
  }
  if ([key isEqual:NSURLCreationDateKey]) return BirthTime(p);
  if ([key isEqual:NSURLContentModificationDateKey]) return DateOf(st->st_mtim);
  if ([key isEqual:NSURLContentAccessDateKey]) return DateOf(st->st_atim);
  if ([key isEqual:NSURLAttributeModificationDateKey]) return DateOf(st->st_ctim);
  if ([key isEqual:NSURLLinkCountKey]) return [NSNumber numberWithUnsignedLongLong:(unsigned long long)st->st_nlink];
  if ([key isEqual:NSURLPreferredIOBlockSizeKey]) return [NSNumber numberWithLongLong:(long long)st->st_blksize];
  if ([key isEqual:NSURLFileResourceTypeKey]) return ResourceType(st->st_mode);
  if ([key isEqual:NSURLFileResourceIdentifierKey]) {
    uint64_t ident[2] = {(uint64_t)st->st_dev, (uint64_t)st->st_ino};
    return [NSData dataWithBytes:ident length:sizeof ident];
  }
  if ([key isEqual:NSURLVolumeIdentifierKey]) return [NSNumber numberWithUnsignedLongLong:(unsigned long long)st->st_dev];
  if ([key isEqual:NSURLVolumeTotalCapacityKey] || [key isEqual:NSURLVolumeAvailableCapacityKey] ||
      [key isEqual:NSURLVolumeIsReadOnlyKey]) {
    struct statvfs vfs;
    if (statvfs(p, &vfs) != 0) return nil;
    if ([key isEqual:NSURLVolumeIsReadOnlyKey]) return Bool((vfs.f_flag & ST_RDONLY) != 0);
    unsigned long long blocks = [key isEqual:NSURLVolumeTotalCapacityKey] ? vfs.f_blocks : vfs.f_bavail;
    return [NSNumber numberWithUnsignedLongLong:blocks * (unsigned long long)vfs.f_frsize];
  }
  return nil;
}

/* Examines the item of a file URL: its path, or nil with the error set. */
static NSString* Examine(NSURL* url, struct stat* st, NSError** error) {
  NSString* path = FilePath(url);
  if (path == nil) {
    Fail(error, kFileReadUnsupportedScheme, nil, 0);
    return nil;
  }
  if (LStat(path, st) != 0) {
    int err = errno;
    Fail(error, ReadErrorCode(err), path, err);
    return nil;
  }
  return path;
}

static BOOL URL_getResourceValue(NSURL* self, SEL _cmd, id* value, NSString* key, NSError** error) {
  (void)_cmd;
  if (value != NULL) *value = nil;
  struct stat st;
  NSString* path = Examine(self, &st, error);
  if (path == nil) return NO;
  if (value != NULL) *value = ValueOf(key, path, &st);
  return YES;
}

static NSDictionary* URL_resourceValuesForKeys(NSURL* self, SEL _cmd, NSArray* keys, NSError** error) {
  (void)_cmd;
  struct stat st;
  NSString* path = Examine(self, &st, error);
  if (path == nil) return nil;
  NSMutableDictionary* values = [NSMutableDictionary dictionary];
  NSEnumerator* e = [keys objectEnumerator];
  id key;
  while ((key = [e nextObject]) != nil) {
    id value = ValueOf(key, path, &st);
    if (value != nil) [values setObject:value forKey:key];
  }
  return [NSDictionary dictionaryWithDictionary:values];
}

/* ---- setting resource values */

static BOOL SetOne(NSURL* url, NSString* key, id value, NSError** error) {
  BOOL modification = [key isEqual:NSURLContentModificationDateKey];
  BOOL access = [key isEqual:NSURLContentAccessDateKey];
  NSString* path = FilePath(url);
  if (path == nil) {
    Fail(error, kFileReadUnsupportedScheme, nil, 0);
    return NO;
  }
  /* Every other key is read-only here and ignored, as Cocoa documents. */
  if (!modification && !access) return YES;
  if (![value isKindOfClass:[NSDate class]]) {
    Fail(error, kFileWriteUnknown, path, 0);
    return NO;
  }
  const char* p = SystemPath(path);
  if (p == NULL) {
    Fail(error, kFileNoSuchFile, path, ENOENT);
    return NO;
  }
  double seconds = [(NSDate*)value timeIntervalSince1970];
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = times[0];
  struct timespec* t = access ? &times[0] : &times[1];
  double whole = floor(seconds);
  t->tv_sec = (time_t)whole;
  t->tv_nsec = (long)((seconds - whole) * 1e9);
  if (t->tv_nsec < 0) t->tv_nsec = 0;
  if (t->tv_nsec > 999999999L) t->tv_nsec = 999999999L;
  if (utimensat(AT_FDCWD, p, times, AT_SYMLINK_NOFOLLOW) != 0) {
    int err = errno;
    Fail(error, WriteErrorCode(err), path, err);
    return NO;
  }
  return YES;
}

static BOOL URL_setResourceValue(NSURL* self, SEL _cmd, id value, NSString* key, NSError** error) {
  (void)_cmd;
  return SetOne(self, key, value, error);
}

static BOOL URL_setResourceValues(NSURL* self, SEL _cmd, NSDictionary* values, NSError** error) {
  (void)_cmd;
  NSEnumerator* e = [values keyEnumerator];
  id key;
  while ((key = [e nextObject]) != nil) {
    if (!SetOne(self, key, [values objectForKey:key], error)) return NO;
  }
  return YES;
}

/* ---- bookmarks */

static BOOL IsPropertyListValue(id value) {
  return [value isKindOfClass:[NSString class]] || [value isKindOfClass:[NSNumber class]] ||
         [value isKindOfClass:[NSDate class]] || [value isKindOfClass:[NSData class]];
}

/* The folder a base URL stands for: itself when it is a folder, else the
   folder holding it; nil for a base that is no file URL. */
static NSString* BaseFolder(NSURL* base) {
  NSString* path = StandardPath(base);
  if (path == nil || [path length] == 0) return nil;
  struct stat st;
  if (LStat(path, &st) == 0 && S_ISDIR(st.st_mode)) return path;
  return [path stringByDeletingLastPathComponent];
}

static BOOL IsSafeRelativePath(NSString* relative) {
  if ([relative length] == 0 || [relative hasPrefix:@"/"]) return NO;
  if ([relative rangeOfString:@"\0"].location != NSNotFound) return NO;
  NSEnumerator* e = [[relative pathComponents] objectEnumerator];
  NSString* part;
  while ((part = [e nextObject]) != nil) {
    if ([part isEqual:@".."]) return NO;
  }
  return YES;
}

/* The dictionary inside valid bookmark data, or nil. */
static NSDictionary* ParseBookmark(NSData* data) {
  if (data == nil || ![data isKindOfClass:[NSData class]] || [data length] > kBookmarkLimit) return nil;
  NSDictionary* plist = lumetra_read_bookmark(data);
  if (plist == nil) return nil;
  id format = [plist objectForKey:@"BookmarkFormat"];
  id path = [plist objectForKey:@"Path"];
  id device = [plist objectForKey:@"Device"];
  id inode = [plist objectForKey:@"Inode"];
  id relative = [plist objectForKey:@"RelativePath"];
  id values = [plist objectForKey:@"ResourceValues"];
  if (![format isKindOfClass:[NSNumber class]] || [format longLongValue] != 1) return nil;
  if (![path isKindOfClass:[NSString class]] || SystemPath(path) == NULL) return nil;
  if (![device isKindOfClass:[NSNumber class]] || ![inode isKindOfClass:[NSNumber class]]) return nil;
  if (relative != nil && (![relative isKindOfClass:[NSString class]] || !IsSafeRelativePath(relative))) return nil;
  if (values != nil && ![values isKindOfClass:[NSDictionary class]]) return nil;
  return plist;
}

static NSData* URL_bookmarkData(NSURL* self, SEL _cmd, NSUInteger options, NSArray* keys, NSURL* base,
                                NSError** error) {
  (void)_cmd;
  (void)options;
  NSString* path = StandardPath(self);
  if (path == nil) {
    Fail(error, kFileReadUnsupportedScheme, nil, 0);
    return nil;
  }
  struct stat st;
  if (LStat(path, &st) != 0) {
    int err = errno;
    Fail(error, kFileReadNoSuchFile, path, err);
    return nil;
  }
  NSMutableDictionary* mark = [NSMutableDictionary dictionary];
  [mark setObject:[NSNumber numberWithInt:1] forKey:@"BookmarkFormat"];
  [mark setObject:path forKey:@"Path"];
  [mark setObject:[NSNumber numberWithUnsignedLongLong:(unsigned long long)st.st_dev] forKey:@"Device"];
  [mark setObject:[NSNumber numberWithUnsignedLongLong:(unsigned long long)st.st_ino] forKey:@"Inode"];
  NSString* relative = lumetra_path_inside(path, BaseFolder(base));
  if (relative != nil) [mark setObject:relative forKey:@"RelativePath"];
  NSMutableDictionary* values = [NSMutableDictionary dictionary];
  NSEnumerator* e = [keys objectEnumerator];
  id key;
  while ((key = [e nextObject]) != nil) {
    if (![key isKindOfClass:[NSString class]]) continue;
    id value = ValueOf(key, path, &st);
    if (IsPropertyListValue(value)) [values setObject:value forKey:key];
  }
  [mark setObject:values forKey:@"ResourceValues"];
  NSData* data = [NSPropertyListSerialization dataWithPropertyList:mark
                                                             format:NSPropertyListBinaryFormat_v1_0
                                                            options:0
                                                              error:NULL];
  if (data == nil) Fail(error, kFileReadUnknown, path, 0);
  return data;
}

/* Where bookmark data points: the path of the item found, with *stale set;
   nil with the error set. The item is examined, never opened. */
static NSString* Resolve(NSData* data, NSURL* base, BOOL* stale, BOOL* isDirectory, NSError** error) {
  NSDictionary* mark = ParseBookmark(data);
  if (mark == nil) {
    Fail(error, kFileReadCorruptFile, nil, 0);
    return nil;
  }
  NSString* path = [mark objectForKey:@"Path"];
  NSString* relative = [mark objectForKey:@"RelativePath"];
  NSMutableArray* candidates = [NSMutableArray array];
  NSString* folder = BaseFolder(base);
  if (folder != nil && relative != nil) [candidates addObject:[folder stringByAppendingPathComponent:relative]];
  [candidates addObject:path];
  NSEnumerator* e = [candidates objectEnumerator];
  NSString* candidate;
  while ((candidate = [e nextObject]) != nil) {
    struct stat st;
    if (LStat(candidate, &st) != 0) continue;
    if (stale != NULL) {
      *stale = ((unsigned long long)st.st_dev != [[mark objectForKey:@"Device"] unsignedLongLongValue] ||
                (unsigned long long)st.st_ino != [[mark objectForKey:@"Inode"] unsignedLongLongValue])
                   ? YES
                   : NO;
    }
    *isDirectory = S_ISDIR(st.st_mode) ? YES : NO;
    return candidate;
  }
  Fail(error, kFileNoSuchFile, path, 0);
  return nil;
}

static id URL_initByResolvingBookmarkData(NSURL* self, SEL _cmd, NSData* data, NSUInteger options, NSURL* base,
                                          BOOL* stale, NSError** error) {
  (void)_cmd;
  (void)options;
  BOOL isDirectory = NO;
  NSString* path = Resolve(data, base, stale, &isDirectory, error);
  if (path == nil) {
    [self release];
    return nil;
  }
  return [self initFileURLWithPath:path isDirectory:isDirectory];
}

static id URL_URLByResolvingBookmarkData(id self, SEL _cmd, NSData* data, NSUInteger options, NSURL* base,
                                         BOOL* stale, NSError** error) {
  (void)_cmd;
  (void)options;
  BOOL isDirectory = NO;
  NSString* path = Resolve(data, base, stale, &isDirectory, error);
  if (path == nil) return nil;
  return [self fileURLWithPath:path isDirectory:isDirectory];
}

static BOOL URL_writeBookmarkData(id self, SEL _cmd, NSData* data, NSURL* url, NSUInteger options,
                                  NSError** error) {
  (void)self;
  (void)_cmd;
  (void)options;
  if (ParseBookmark(data) == nil) {
    Fail(error, kFileReadCorruptFile, nil, 0);
    return NO;
  }
  NSString* path = FilePath(url);
  if (path == nil) {
    Fail(error, kFileReadUnsupportedScheme, nil, 0);
    return NO;
  }
  const char* target = SystemPath(path);
  if (target == NULL) {
    Fail(error, kFileNoSuchFile, path, ENOENT);
    return NO;
  }
  /* A temporary file beside the target, renamed over it once complete. */
  NSString* temp = [[path stringByDeletingLastPathComponent]
      stringByAppendingPathComponent:[NSString stringWithFormat:@".%@.XXXXXX", [path lastPathComponent]]];
  char* name = strdup([temp fileSystemRepresentation]);
  if (name == NULL) {
    Fail(error, kFileWriteUnknown, path, ENOMEM);
    return NO;
  }
  int fd = mkstemp(name);
  int err = 0;
  if (fd < 0) {
    err = errno;
  } else {
    const char* bytes = [data bytes];
    size_t left = [data length];
    while (left > 0 && err == 0) {
      ssize_t n = write(fd, bytes, left);
      if (n < 0) {
        if (errno != EINTR) err = errno;
      } else {
        bytes += n;
        left -= (size_t)n;
      }
    }
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(name, target) != 0) err = errno;
    if (err != 0) unlink(name);
  }
  free(name);
  if (err != 0) {
    Fail(error, WriteErrorCode(err), path, err);
    return NO;
  }
  return YES;
}

static NSData* URL_bookmarkDataWithContentsOfURL(id self, SEL _cmd, NSURL* url, NSError** error) {
  (void)self;
  (void)_cmd;
  NSString* path = FilePath(url);
  if (path == nil) {
    Fail(error, kFileReadUnsupportedScheme, nil, 0);
    return nil;
  }
  const char* p = SystemPath(path);
  if (p == NULL) {
    Fail(error, kFileReadNoSuchFile, path, ENOENT);
    return nil;
  }
  struct stat st;
  int fd = OpenRegular(p, &st);
  if (fd == -2) {
    Fail(error, kFileReadCorruptFile, path, 0);
    return nil;
  }
  if (fd < 0) {
    int err = errno;
    Fail(error, ReadErrorCode(err), path, err);
    return nil;
  }
  if ((unsigned long long)st.st_size > kBookmarkLimit) {
    close(fd);
    Fail(error, kFileReadTooLarge, path, 0);
    return nil;
  }
  NSMutableData* data = [NSMutableData dataWithLength:kBookmarkLimit + 1];
  size_t got = 0;
  int err = 0;
  while (got < kBookmarkLimit + 1) {
    ssize_t n = read(fd, (char*)[data mutableBytes] + got, kBookmarkLimit + 1 - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) break;
    got += (size_t)n;
  }
  close(fd);
  if (err != 0) {
    Fail(error, ReadErrorCode(err), path, err);
    return nil;
  }
  if (got > kBookmarkLimit) {
    Fail(error, kFileReadTooLarge, path, 0);
    return nil;
  }
  [data setLength:got];
  if (ParseBookmark(data) == nil) {
    Fail(error, kFileReadCorruptFile, path, 0);
    return nil;
  }
  return [NSData dataWithData:data];
}

static NSDictionary* URL_resourceValuesFromBookmarkData(id self, SEL _cmd, NSArray* keys, NSData* data) {
  (void)self;
  (void)_cmd;
  NSDictionary* mark = ParseBookmark(data);
  if (mark == nil) return nil;
  NSDictionary* stored = [mark objectForKey:@"ResourceValues"];
  if (stored == nil) stored = [NSDictionary dictionary];
  if (keys == nil) return stored;
  NSMutableDictionary* values = [NSMutableDictionary dictionary];
  NSEnumerator* e = [keys objectEnumerator];
  id key;
  while ((key = [e nextObject]) != nil) {
    id value = [stored objectForKey:key];
    if (value != nil) [values setObject:value forKey:key];
  }
  return [NSDictionary dictionaryWithDictionary:values];
}

/* ---- file references and security scopes */

static NSURL* URL_fileReferenceURL(NSURL* self, SEL _cmd) {
  (void)_cmd;
  NSString* path = FilePath(self);
  struct stat st;
  if (path == nil || LStat(path, &st) != 0) return nil;
  return [self filePathURL];
}

static BOOL URL_startAccessing(NSURL* self, SEL _cmd) {
  (void)self;
  (void)_cmd;
  return NO; /* there is no sandbox to open */
}

static void URL_stopAccessing(NSURL* self, SEL _cmd) {
  (void)self;
  (void)_cmd;
}

/* ---- bundles: loading */

#if defined(__x86_64__)
#define HOST_MACHINE EM_X86_64
#define HOST_CLASS ELFCLASS64
#elif defined(__aarch64__)
#define HOST_MACHINE EM_AARCH64
#define HOST_CLASS ELFCLASS64
#elif defined(__i386__)
#define HOST_MACHINE EM_386
#define HOST_CLASS ELFCLASS32
#else
#define HOST_MACHINE EM_NONE
#define HOST_CLASS ELFCLASSNONE
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define HOST_DATA ELFDATA2LSB
#else
#define HOST_DATA ELFDATA2MSB
#endif

typedef struct {
  int found; /* the executable exists and is a regular file */
  int elf;   /* its header is an ELF header */
  unsigned char elfClass;
  unsigned char data;
  uint16_t type;
  uint16_t machine;
} ExecutableHeader;

static uint16_t Half(const unsigned char* p, unsigned char data) {
  return data == ELFDATA2LSB ? (uint16_t)(p[0] | (p[1] << 8)) : (uint16_t)((p[0] << 8) | p[1]);
}

static ExecutableHeader ReadHeader(NSString* path) {
  ExecutableHeader h;
  memset(&h, 0, sizeof h);
  const char* p = SystemPath(path);
  if (p == NULL) return h;
  struct stat st;
  int fd = OpenRegular(p, &st);
  if (fd < 0) return h;
  h.found = 1;
  unsigned char bytes[20];
  ssize_t n = read(fd, bytes, sizeof bytes);
  close(fd);
  if (n < (ssize_t)sizeof bytes || memcmp(bytes, ELFMAG, SELFMAG) != 0) return h;
  h.elf = 1;
  h.elfClass = bytes[EI_CLASS];
  h.data = bytes[EI_DATA];
  h.type = Half(bytes + 16, h.data);
  h.machine = Half(bytes + 18, h.data);
  return h;
}

static BOOL Bundle_loadAndReturnError(NSBundle* self, SEL _cmd, NSError** error) {
  (void)_cmd;
  if ([self load]) return YES;
  NSString* executable = [self executablePath];
  ExecutableHeader h = ReadHeader(executable);
  Fail(error, h.found ? kExecutableLoad : kFileNoSuchFile, executable != nil ? executable : [self bundlePath], 0);
  return NO;
}

static BOOL Bundle_preflightAndReturnError(NSBundle* self, SEL _cmd, NSError** error) {
  (void)_cmd;
  NSString* executable = [self executablePath];
  ExecutableHeader h = ReadHeader(executable);
  NSString* path = executable != nil ? executable : [self bundlePath];
  if (!h.found) {
    Fail(error, kFileNoSuchFile, path, 0);
    return NO;
  }
  if (!h.elf || h.data != HOST_DATA || h.type != ET_DYN) {
    Fail(error, h.elf && h.data != HOST_DATA ? kExecutableArchitectureMismatch : kExecutableNotLoadable, path, 0);
    return NO;
  }
  if (h.elfClass != HOST_CLASS || h.machine != HOST_MACHINE) {
    Fail(error, kExecutableArchitectureMismatch, path, 0);
    return NO;
  }
  return YES;
}

static NSArray* Bundle_executableArchitectures(NSBundle* self, SEL _cmd) {
  (void)_cmd;
  ExecutableHeader h = ReadHeader([self executablePath]);
  if (!h.elf) return nil;
  long number;
  switch (h.machine) {
    case EM_X86_64: number = 0x01000007; break;
    case EM_AARCH64: number = 0x0100000C; break;
    case EM_386: number = 7; break;
    default: return nil;
  }
  return [NSArray arrayWithObject:[NSNumber numberWithLong:number]];
}

/* ---- bundles: folders and lookups */

static NSString* InBundle(NSBundle* bundle, NSString* name) {
  NSString* folder = [bundle bundlePath];
  return folder == nil ? nil : [folder stringByAppendingPathComponent:name];
}

static NSURL* FileURLOf(NSString* path) { return path == nil ? nil : [NSURL fileURLWithPath:path]; }

static NSString* Bundle_sharedFrameworksPath(NSBundle* self, SEL _cmd) {
  (void)_cmd;
  return InBundle(self, @"SharedFrameworks");
}

static NSURL* Bundle_sharedFrameworksURL(NSBundle* self, SEL _cmd) {
  (void)_cmd;
  return FileURLOf(InBundle(self, @"SharedFrameworks"));
}

static NSString* Bundle_sharedSupportPath(NSBundle* self, SEL _cmd) {
  (void)_cmd;
  return InBundle(self, @"SharedSupport");
}

static NSURL* Bundle_sharedSupportURL(NSBundle* self, SEL _cmd) {
  (void)_cmd;
  return FileURLOf(InBundle(self, @"SharedSupport"));
}

static NSURL* Bundle_appStoreReceiptURL(NSBundle* self, SEL _cmd) {
  (void)self;
  (void)_cmd;
  return nil; /* there is no store */
}

static IMP gPathForAuxiliaryExecutable;

/* GNUstep answers a path in the bundle whether or not anything is there;
   Cocoa answers nil unless the executable exists. */
static NSString* Bundle_pathForAuxiliaryExecutable(NSBundle* self, SEL _cmd, NSString* name) {
  NSString* path = ((id (*)(id, SEL, id))gPathForAuxiliaryExecutable)(self, _cmd, name);
  const char* file = path ? [path fileSystemRepresentation] : NULL;
  struct stat st;
  if (file == NULL || stat(file, &st) != 0 || !S_ISREG(st.st_mode) || access(file, X_OK) != 0) return nil;
  return path;
}

static NSURL* Bundle_URLForAuxiliaryExecutable(NSBundle* self, SEL _cmd, NSString* name) {
  (void)_cmd;
  return FileURLOf([self pathForAuxiliaryExecutable:name]);
}

static const char* const kImageTypes[] = {"png", "tiff", "tif", "jpg", "jpeg", "gif", "bmp",
                                          "ico", "icns", "pdf", "svg", NULL};
static const char* const kSoundTypes[] = {"aiff", "aif", "aifc", "wav", "caf", "mp3",
                                          "m4a",  "au",  "snd",  "ogg", "flac", NULL};

/* A name that carries one of the types is looked up as it is; otherwise
   the first type with a resource of that name wins. */
static NSString* TypedResource(NSBundle* bundle, NSString* name, const char* const* types) {
  if (name == nil || [name length] == 0) return nil;
  NSString* extension = [[name pathExtension] lowercaseString];
  int i;
  for (i = 0; types[i] != NULL; i++) {
    if ([extension isEqual:[NSString stringWithUTF8String:types[i]]]) {
      return [bundle pathForResource:[name stringByDeletingPathExtension] ofType:[name pathExtension]];
    }
  }
  for (i = 0; types[i] != NULL; i++) {
    NSString* path = [bundle pathForResource:name ofType:[NSString stringWithUTF8String:types[i]]];
    if (path != nil) return path;
  }
  return nil;
}

static NSString* Bundle_pathForImageResource(NSBundle* self, SEL _cmd, NSString* name) {
  (void)_cmd;
  return TypedResource(self, name, kImageTypes);
}

static NSURL* Bundle_URLForImageResource(NSBundle* self, SEL _cmd, NSString* name) {
  (void)_cmd;
  return FileURLOf(TypedResource(self, name, kImageTypes));
}

static NSString* Bundle_pathForSoundResource(NSBundle* self, SEL _cmd, NSString* name) {
  (void)_cmd;
  return TypedResource(self, name, kSoundTypes);
}

static NSArray* FileURLsOf(NSArray* paths) {
  if (paths == nil) return nil;
  NSMutableArray* urls = [NSMutableArray arrayWithCapacity:[paths count]];
  NSEnumerator* e = [paths objectEnumerator];
  NSString* path;
  while ((path = [e nextObject]) != nil) [urls addObject:[NSURL fileURLWithPath:path]];
  return [NSArray arrayWithArray:urls];
}

static NSArray* Bundle_URLsForResources(NSBundle* self, SEL _cmd, NSString* extension, NSString* subpath) {
  (void)_cmd;
  return FileURLsOf([self pathsForResourcesOfType:extension inDirectory:subpath]);
}

static NSArray* Bundle_URLsForResourcesLocalized(NSBundle* self, SEL _cmd, NSString* extension, NSString* subpath,
                                                 NSString* localization) {
  (void)_cmd;
  return FileURLsOf([self pathsForResourcesOfType:extension inDirectory:subpath forLocalization:localization]);
}

static NSArray* Bundle_URLsForResourcesInBundle(id self, SEL _cmd, NSString* extension, NSString* subpath,
                                                NSURL* bundleURL) {
  (void)_cmd;
  NSString* path = FilePath(bundleURL);
  if (path == nil || [path length] == 0) return nil;
  NSBundle* bundle = [self bundleWithPath:path];
  if (bundle == nil) return nil;
  return FileURLsOf([bundle pathsForResourcesOfType:extension inDirectory:subpath]);
}

/* ---- bundles: localizations */

static IMP gDevelopmentLocalization;
static IMP gPreferredFromArrayForPreferences;

static NSString* Bundle_developmentLocalization(NSBundle* self, SEL _cmd) {
  id region = [[self infoDictionary] objectForKey:@"CFBundleDevelopmentRegion"];
  if ([region isKindOfClass:[NSString class]]) return region;
  return ((NSString * (*)(id, SEL)) gDevelopmentLocalization)(self, _cmd);
}

static NSString* Normalized(NSString* tag) {
  NSMutableString* s = [NSMutableString stringWithString:[tag lowercaseString]];
  [s replaceOccurrencesOfString:@"-" withString:@"_" options:0 range:NSMakeRange(0, [s length])];
  return s;
}

static NSString* LanguagePart(NSString* normalized) {
  NSRange cut = [normalized rangeOfString:@"_"];
  return cut.location == NSNotFound ? normalized : [normalized substringToIndex:cut.location];
}

/* The first localization equal to a preference (case and "-"/"_" aside),
   else the first of the same language; preferences in order. */
static NSString* Choose(NSArray* localizations, NSArray* preferences) {
  NSEnumerator* prefs = [preferences objectEnumerator];
  id preference;
  while ((preference = [prefs nextObject]) != nil) {
    if (![preference isKindOfClass:[NSString class]]) continue;
    NSString* wanted = Normalized(preference);
    NSString* language = LanguagePart(wanted);
    NSEnumerator* e = [localizations objectEnumerator];
    id localization;
    while ((localization = [e nextObject]) != nil) {
      if ([localization isKindOfClass:[NSString class]] && [Normalized(localization) isEqual:wanted]) {
        return localization;
      }
    }
    e = [localizations objectEnumerator];
    while ((localization = [e nextObject]) != nil) {
      if ([localization isKindOfClass:[NSString class]] &&
          [LanguagePart(Normalized(localization)) isEqual:language]) {
        return localization;
      }
    }
  }
  return nil;
}

static NSArray* Bundle_preferredFromArrayForPreferences(id self, SEL _cmd, NSArray* localizations,
                                                         NSArray* preferences) {
  NSArray* prefs = preferences != nil ? preferences : [NSLocale preferredLanguages];
  NSString* chosen = Choose(localizations, prefs);
  if (chosen != nil) return [NSArray arrayWithObject:chosen];
  return ((NSArray * (*)(id, SEL, NSArray*, NSArray*)) gPreferredFromArrayForPreferences)(self, _cmd, localizations,
                                                                                           preferences);
}

static NSArray* Bundle_preferredFromArray(id self, SEL _cmd, NSArray* localizations) {
  (void)_cmd;
  return [self preferredLocalizationsFromArray:localizations forPreferences:[NSLocale preferredLanguages]];
}

static NSArray* Bundle_preferredLocalizations(NSBundle* self, SEL _cmd) {
  (void)_cmd;
  return [NSBundle preferredLocalizationsFromArray:[self localizations]
                                    forPreferences:[NSLocale preferredLanguages]];
}

/* ---- errors with 64-bit codes */

/* An error whose code does not fit GNUstep's int field keeps it here. */
@interface LumetraWideCodeError : NSError {
  long long wideCode_;
}
- (void)lumetraSetWideCode:(long long)code;
@end

static IMP gInitWithDomain;

@implementation LumetraWideCodeError
- (void)lumetraSetWideCode:(long long)code {
  wideCode_ = code;
}
- (NSInteger)code {
  return (NSInteger)wideCode_;
}
- (id)copyWithZone:(NSZone*)zone {
  (void)zone;
  return [self retain]; /* immutable */
}
- (NSString*)localizedDescription {
  NSString* given = [[self userInfo] objectForKey:NSLocalizedDescriptionKey];
  if ([given isKindOfClass:[NSString class]]) return given;
  return [NSString stringWithFormat:@"%@ %lld", [self domain], wideCode_];
}
@end

static id Error_initWithDomain(NSError* self, SEL _cmd, NSString* domain, NSInteger code, NSDictionary* info) {
  typedef id (*Init)(id, SEL, NSString*, NSInteger, NSDictionary*);
  BOOL wide = code < INT_MIN || code > INT_MAX;
  if (wide && [self class] == [NSError class]) {
    NSZone* zone = [self zone];
    [self release];
    self = [LumetraWideCodeError allocWithZone:zone];
  }
  if (![self isKindOfClass:[LumetraWideCodeError class]]) return ((Init)gInitWithDomain)(self, _cmd, domain, code, info);
  self = ((Init)gInitWithDomain)(self, _cmd, domain, wide ? 0 : code, info);
  [(LumetraWideCodeError*)self lumetraSetWideCode:(long long)code];
  return self;
}

static NSString* Error_helpAnchor(NSError* self, SEL _cmd) {
  (void)_cmd;
  id anchor = [[self userInfo] objectForKey:@"NSHelpAnchorErrorKey"];
  return [anchor isKindOfClass:[NSString class]] ? anchor : nil;
}

/* ---- installing */

static void Add(Class cls, const char* name, IMP imp, const char* types) {
  class_addMethod(cls, sel_registerName(name), imp, types);
}

/* Replaces a method GNUstep has, with GNUstep's own type string; answers
   the method it had. */
static IMP Replace(Class cls, const char* name, IMP imp, BOOL classMethod) {
  return ReplaceMethod(classMethod ? object_getClass((id)cls) : cls, sel_registerName(name), imp, NULL);
}

static void InstallFileServices(void) {
  Class url = [NSURL class];
  Class urlMeta = object_getClass((id)url);
  Replace(url, "getResourceValue:forKey:error:", (IMP)URL_getResourceValue, NO);
  Add(url, "resourceValuesForKeys:error:", (IMP)URL_resourceValuesForKeys, "@@:@^@");
  Add(url, "setResourceValue:forKey:error:", (IMP)URL_setResourceValue, "C@:@@^@");
  Add(url, "setResourceValues:error:", (IMP)URL_setResourceValues, "C@:@^@");
  Add(url, "bookmarkDataWithOptions:includingResourceValuesForKeys:relativeToURL:error:", (IMP)URL_bookmarkData,
      "@@:Q@@^@");
  Add(url, "initByResolvingBookmarkData:options:relativeToURL:bookmarkDataIsStale:error:",
      (IMP)URL_initByResolvingBookmarkData, "@@:@Q@^C^@");
  Add(urlMeta, "URLByResolvingBookmarkData:options:relativeToURL:bookmarkDataIsStale:error:",
      (IMP)URL_URLByResolvingBookmarkData, "@@:@Q@^C^@");
  Add(urlMeta, "writeBookmarkData:toURL:options:error:", (IMP)URL_writeBookmarkData, "C@:@@Q^@");
  Add(urlMeta, "bookmarkDataWithContentsOfURL:error:", (IMP)URL_bookmarkDataWithContentsOfURL, "@@:@^@");
  Add(urlMeta, "resourceValuesForKeys:fromBookmarkData:", (IMP)URL_resourceValuesFromBookmarkData, "@@:@@");
  Replace(url, "fileReferenceURL", (IMP)URL_fileReferenceURL, NO);
  Add(url, "startAccessingSecurityScopedResource", (IMP)URL_startAccessing, "C@:");
  Add(url, "stopAccessingSecurityScopedResource", (IMP)URL_stopAccessing, "v@:");

  Class bundle = [NSBundle class];
  Class bundleMeta = object_getClass((id)bundle);
  Replace(bundle, "loadAndReturnError:", (IMP)Bundle_loadAndReturnError, NO);
  Replace(bundle, "preflightAndReturnError:", (IMP)Bundle_preflightAndReturnError, NO);
  Replace(bundle, "executableArchitectures", (IMP)Bundle_executableArchitectures, NO);
  Add(bundle, "sharedFrameworksPath", (IMP)Bundle_sharedFrameworksPath, "@@:");
  Add(bundle, "sharedFrameworksURL", (IMP)Bundle_sharedFrameworksURL, "@@:");
  Add(bundle, "sharedSupportPath", (IMP)Bundle_sharedSupportPath, "@@:");
  Add(bundle, "sharedSupportURL", (IMP)Bundle_sharedSupportURL, "@@:");
  Add(bundle, "appStoreReceiptURL", (IMP)Bundle_appStoreReceiptURL, "@@:");
  gPathForAuxiliaryExecutable =
      Replace(bundle, "pathForAuxiliaryExecutable:", (IMP)Bundle_pathForAuxiliaryExecutable, NO);
  Replace(bundle, "URLForAuxiliaryExecutable:", (IMP)Bundle_URLForAuxiliaryExecutable, NO);
  Add(bundle, "pathForImageResource:", (IMP)Bundle_pathForImageResource, "@@:@");
  Add(bundle, "URLForImageResource:", (IMP)Bundle_URLForImageResource, "@@:@");
  Add(bundle, "pathForSoundResource:", (IMP)Bundle_pathForSoundResource, "@@:@");
  Add(bundle, "URLsForResourcesWithExtension:subdirectory:", (IMP)Bundle_URLsForResources, "@@:@@");
  Add(bundle, "URLsForResourcesWithExtension:subdirectory:localization:", (IMP)Bundle_URLsForResourcesLocalized,
      "@@:@@@");
  Add(bundleMeta, "URLsForResourcesWithExtension:subdirectory:inBundleWithURL:",
      (IMP)Bundle_URLsForResourcesInBundle, "@@:@@@");
  gDevelopmentLocalization = Replace(bundle, "developmentLocalization", (IMP)Bundle_developmentLocalization, NO);
  gPreferredFromArrayForPreferences = Replace(bundle, "preferredLocalizationsFromArray:forPreferences:",
                                              (IMP)Bundle_preferredFromArrayForPreferences, YES);
  Replace(bundle, "preferredLocalizationsFromArray:", (IMP)Bundle_preferredFromArray, YES);
  Replace(bundle, "preferredLocalizations", (IMP)Bundle_preferredLocalizations, NO);

  Class error = [NSError class];
  gInitWithDomain = Replace(error, "initWithDomain:code:userInfo:", (IMP)Error_initWithDomain, NO);
  Add(error, "helpAnchor", (IMP)Error_helpAnchor, "@@:");
  [LumetraWideCodeError class];
}

void lumetra_install_file_services(void) {
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, InstallFileServices);
}
