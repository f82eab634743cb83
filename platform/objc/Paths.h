/* The path module of the Foundation stand-ins: paths split on "/" only, and
   every other character (a backslash, a colon, U+FEFF) is part of a name, as
   on any POSIX system. GNUstep's own path methods take a backslash for a
   separator and "c:" for a drive, and GNUstep drops a leading U+FEFF when it
   makes a string from characters. For the Objective-C stand-ins only. */
#ifndef LUMETRA_PATHS_H
#define LUMETRA_PATHS_H

#import <Foundation/Foundation.h>

/* A string of exactly these UTF-16 units, a leading U+FEFF kept
   (autoreleased; nil only when memory runs out). */
NSString* lumetra_string_with_units(const unichar* units, NSUInteger length);

/* The path of `path` relative to `folder` (both standardized, absolute):
   what follows "folder/", or nil when path does not lie inside folder. */
NSString* lumetra_path_inside(NSString* path, NSString* folder);

/* Puts the path methods of NSString and NSURL in place; once. */
void lumetra_install_path_additions(void);

#endif
