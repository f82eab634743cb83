/* The reader of bookmark data, kept apart from GNUstep's property-list
   reader, which trusts the lengths in its input and recurses without limit.
   For the Objective-C file services only. */
#ifndef LUMETRA_BOOKMARK_READER_H
#define LUMETRA_BOOKMARK_READER_H

@class NSData;
@class NSDictionary;

/* The dictionary that bookmark data holds, or nil. Takes only the binary
   property-list form, and of it only what bookmarks are written with:
   dictionaries (two levels at most) with string keys, strings, integers,
   Booleans, dates and data. Every offset, length and count is checked
   against the data before it is used. */
NSDictionary* lumetra_read_bookmark(NSData* data);

#endif
