/* A data object that reads bytes it does not own, in place, and keeps their
   owner alive for as long as it lives. GNUstep's no-copy data is shared by
   "copy" and may outlive whoever lent the bytes; this one holds the owner's
   reference and gives it back only when it is deallocated. */
#import <Foundation/Foundation.h>

#include <stddef.h>

typedef void (*LumetraGiveBack)(void *owner);

@interface LumetraLentData : NSData
{
  const void *lentBytes;
  NSUInteger lentLength;
  void *owner;
  LumetraGiveBack giveBack;
}
- (id) initWithLentBytes: (const void *)bytes
                  length: (NSUInteger)length
                   owner: (void *)anOwner
                giveBack: (LumetraGiveBack)aGiveBack;
@end

@implementation LumetraLentData

/* NSData's own initialisers would copy or ask for a subclass's; this one
   only records what it is lent. */
- (id) initWithLentBytes: (const void *)bytes
                  length: (NSUInteger)length
                   owner: (void *)anOwner
                giveBack: (LumetraGiveBack)aGiveBack
{
  lentBytes = bytes;
  lentLength = length;
  owner = anOwner;
  giveBack = aGiveBack;
  return self;
}

- (const void *) bytes
{
  return lentBytes;
}

- (NSUInteger) length
{
  return lentLength;
}

- (void) dealloc
{
  if (giveBack != NULL)
    {
      giveBack(owner);
    }
  giveBack = NULL;
  [super dealloc];
}

@end

/* A new lent-data object (+1) over `length` bytes at `bytes`. It calls
   give_back(owner) once when deallocated; when no object can be made, at
   once. */
id lumetra_lent_data_new(const void *bytes, size_t length, void *owner, LumetraGiveBack give_back)
{
  LumetraLentData *data = [LumetraLentData alloc];
  if (data == nil)
    {
      if (give_back != NULL)
        {
          give_back(owner);
        }
      return nil;
    }
  return [data initWithLentBytes: bytes length: length owner: owner giveBack: give_back];
}
