// Wrapper of a Cocoa data object: bytes copied in from a MemoryBlock, lent
// from one without a copy (Wrap), or read from a file or URL, and copied out
// into new MemoryBlocks.
#pragma once

#include <cstdint>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSString;
class NSURL;

class NSData : public NSObject, public virtual NSPropertyList {
 public:
  using NSObject::Constructor;
  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // A new, empty data object ("data"), retained.
  void Constructor() override;
  // "initWithContentsOfFile:" with the path's own object, adopted; around nil
  // when the file cannot be read. A Nil path raises NilObjectException.
  virtual void Constructor(const Ref<NSString>& path);
  // "initWithBytes:length:", adopted: a copy of the first `length` bytes, all
  // of them for a length not above 0 (read as signed). A length above the
  // block's size raises OutOfBoundsException.
  virtual void Constructor(const Ref<MemoryBlock>& block, uint64_t length);
  virtual void Constructor(const Ref<NSData>& data);  // "initWithData:", adopted
  // "dataWithContentsOfURL:", retained: around nil for a URL that cannot be
  // read (a missing file, a folder, an unreachable host).
  virtual void Constructor(const Ref<NSURL>& url);
  // A new block holding the bytes of the range; a range outside the data
  // raises OutOfBoundsException before anything is made.
  virtual Ref<MemoryBlock> Data(NSRange range);
  // A new block of `length` bytes holding the first of the data's bytes.
  virtual Ref<MemoryBlock> Data(uint64_t length);
  // "isEqualToData:"; false for Nil and for a wrapper around nil.
  virtual bool IsEqual(const Ref<NSData>& other);
  // "rangeOfData:options:range:"; a Nil dataToFind is searched as empty data.
  virtual NSRange RangeOfData(const Ref<NSData>& dataToFind, uint32_t options, NSRange range);
  virtual Ref<NSData> Subdata(NSRange range);  // made first
  // "writeToURL:atomically:"; false for a Nil URL, nothing sent.
  virtual bool WriteToURL(const Ref<NSURL>& url, bool atomically);

  int64_t Length();

  // The block's bytes lent to Cocoa, read in place: a change to the block is
  // seen through the data. The data object holds its own reference to the
  // block, so whatever keeps the object keeps the bytes. Nil for Nil.
  static Ref<NSData> Wrap(const Ref<MemoryBlock>& block);

 private:
  Ref<MemoryBlock> block_;  // set by Wrap
  static inline Foundation::ClassRef ClassRef{"NSData"};
};

}  // namespace Foundation
