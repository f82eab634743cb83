// The object map: object pointer -> the wrapper most recently constructed
// around it. Open addressing with linear probing and backward-shift removal,
// so that wrapping and unwrapping allocate nothing once the table has grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/core/Ref.h"
#include "platform/objc/Runtime.h"

namespace Foundation {

class NSObject;

class ObjectMapTable {
 public:
  // Replaces any entry of `key` (never nil).
  void Put(id key, std::weak_ptr<NSObject> ref, const NSObject* wrapper);
  // The live wrapper of the entry, or Nil.
  Ref<NSObject> Get(id key) const;
  // Removes the entry of `key` when it names `wrapper`.
  void RemoveIfNames(id key, const NSObject* wrapper);
  std::size_t Count() const { return count_; }

 private:
  struct Slot {
    id key = nullptr;
    std::weak_ptr<NSObject> ref;
    const NSObject* wrapper = nullptr;
  };
  std::size_t Home(id key) const;
  std::size_t Find(id key) const;  // the slot of key, or slots_.size()
  void Grow();

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace Foundation
