/*
 * Builds Cocoa data objects from MemoryBlocks, files, URLs or other data, and copies their bytes
 * out into new blocks. Each public constructor ends in the inherited Constructor(id, bool): true
 * adopts the reference an alloc and init pair already owns, false retains an object the caller
 * does not own. Queries then send their message to the pointer Operator_Convert answers. Wrap
 * alone copies nothing, so it must tie the block's lifetime to the Cocoa object.
 */
#include "foundation/NSData.h"

#include <cstddef>
#include <memory>

#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "foundation/core/Results.h"
#include "platform/core/Exceptions.h"

extern "C" id lumetra_lent_data_new(const void* bytes, std::size_t length, void* owner, void (*give_back)(void*));

namespace Foundation {

using objc::NSUInteger;
using objc::Send;

namespace {
// Deletes the heap-held shared_ptr, not the block: the block itself goes only if this was its last
// reference.
void GiveBackBlock(void* owner) { delete static_cast<std::shared_ptr<MemoryBlock>*>(owner); }
}  // namespace

id NSData::Operator_Convert() { return NSObject::Operator_Convert(); }

void NSData::Constructor() { Constructor(Send<id>(ClassRef(), "data"), false); }

void NSData::Constructor(const Ref<NSString>& path) {
  // Converted before Allocate, so a Nil path raises while there is no allocated object to leak.
  id file = path->Operator_Convert();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithContentsOfFile:", file), true);
}

void NSData::Constructor(const Ref<MemoryBlock>& block, uint64_t length) {
  const std::size_t size = block->Size();
  // For a 16-byte block, 0 and a length that reads as -1 both become 16, 10 stays 10, and 17
  // raises below.
  if (static_cast<int64_t>(length) <= 0) length = size;
  // Cocoa would read past the block.
  if (length > size) throw OutOfBoundsException("Foundation.NSData.Constructor: length is larger than the buffer.");
  id object = Allocate();
  Constructor(Send<id>(object, "initWithBytes:length:", static_cast<const void*>(block->Data()), NSUInteger{length}),
              true);
}

void NSData::Constructor(const Ref<NSData>& data) {
  id theirs = data->Operator_Convert();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithData:", theirs), true);
}

void NSData::Constructor(const Ref<NSURL>& url) {
  id location = url->Operator_Convert();
  // "initWithContentsOfURL:" answers empty data where nothing can be read.
  Constructor(Send<id>(ObjCClass(), "dataWithContentsOfURL:", location), false);
}

Ref<MemoryBlock> NSData::Data(NSRange range) {
  const uint64_t length = static_cast<uint64_t>(Length());
  // Compared by subtraction because location + length could wrap around. With 10 bytes, location 4
  // and length 7 fail as 7 > 6; location 10 with length 0 passes.
  if (range.location > length || range.length > length - range.location) {
    throw OutOfBoundsException("Foundation.NSData.Data: range is outside the data.");
  }
  Ref<MemoryBlock> block = New<MemoryBlock>(static_cast<std::size_t>(range.length));
  Send(Operator_Convert(), "getBytes:range:", block->Data(), range);
  return block;
}

Ref<MemoryBlock> NSData::Data(uint64_t length) {
  Ref<MemoryBlock> block = New<MemoryBlock>(static_cast<std::size_t>(length));
  // Cocoa copies no more than the data holds: asking for 10 bytes of a 4-byte object fills only
  // the first 4.
  Send(Operator_Convert(), "getBytes:length:", block->Data(), NSUInteger{length});
  return block;
}

bool NSData::IsEqual(const Ref<NSData>& other) {
  // GNUstep answers YES for empty data against nil.
  id theirs = other ? other->Operator_Convert() : nullptr;
  if (theirs == nullptr) return false;
  return Send<objc::BOOL>(Operator_Convert(), "isEqualToData:", theirs) != objc::NO;
}

NSRange NSData::RangeOfData(const Ref<NSData>& dataToFind, uint32_t options, NSRange range) {
  Ref<NSData> wanted = dataToFind ? dataToFind : New<NSData>();
  return Send<NSRange>(Operator_Convert(), "rangeOfData:options:range:", wanted->Operator_Convert(),
                       NSUInteger{options}, range);
}

Ref<NSData> NSData::Subdata(NSRange range) { return MadeFirst<NSData>(Operator_Convert(), "subdataWithRange:", range); }

bool NSData::WriteToURL(const Ref<NSURL>& url, bool atomically) {
  if (!url) return false;
  return Send<objc::BOOL>(Operator_Convert(), "writeToURL:atomically:", url->Operator_Convert(), atomically) !=
         objc::NO;
}

int64_t NSData::Length() { return static_cast<int64_t>(Send<NSUInteger>(Operator_Convert(), "length")); }

Ref<NSData> NSData::Wrap(const Ref<MemoryBlock>& block) {
  if (!block) return Nil;
  Ref<NSData> result = Blank<NSData>();
  result->Constructor(nullptr, false);
  // The data object's own reference to the block, given back by its dealloc.
  auto* owner = new std::shared_ptr<MemoryBlock>(block.shared());
  id object = lumetra_lent_data_new(block->Data(), block->Size(), owner, &GiveBackBlock);
  result->Constructor(object, true);
  // The wrapper's own reference, separate from the one in owner, since Cocoa may keep the object
  // longer than this wrapper lives.
  result->block_ = block;
  return result;
}

}  // namespace Foundation
