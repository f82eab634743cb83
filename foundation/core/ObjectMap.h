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
  // Replaces any entry of `key` (never nil). The wrapper removes its own
  // entry when it goes (RemoveIfNames), so a plain pointer is enough.
  void Put(id key, NSObject* wrapper);
  // The live wrapper of the entry, or Nil.
  Ref<NSObject> Get(id key) const;
  // Removes the entry of `key` when it names `wrapper`.
  void RemoveIfNames(id key, const NSObject* wrapper);
  std::size_t Count() const { return count_; }

 private:
  struct Slot {
    id key = nullptr;
    NSObject* wrapper = nullptr;
  };
  std::size_t Home(id key) const {
    auto v = reinterpret_cast<std::uintptr_t>(key) >> 4;  // objects are 16-byte aligned
    v *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(v >> 32) & (slots_.size() - 1);
  }
  std::size_t Find(id key) const {  // the slot of key, or slots_.size()
    if (slots_.empty() || key == nullptr) return slots_.size();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
      if (slots_[i].key == key) return i;
      if (slots_[i].key == nullptr) return slots_.size();
    }
  }
  void Grow();

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// Inline: every wrapper's construction and destruction goes through these.
inline void ObjectMapTable::Put(id key, NSObject* wrapper) {
  if (key == nullptr) return;
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(key);
  while (slots_[i].key != nullptr && slots_[i].key != key) i = (i + 1) & mask;
  if (slots_[i].key == nullptr) ++count_;
  slots_[i].key = key;
  slots_[i].wrapper = wrapper;
}

inline void ObjectMapTable::RemoveIfNames(id key, const NSObject* wrapper) {
  std::size_t i = Find(key);
  if (i == slots_.size() || slots_[i].wrapper != wrapper) return;
  const std::size_t mask = slots_.size() - 1;
  slots_[i] = Slot{};
  --count_;
  // Pull later entries of the probe run back over the hole.
  for (std::size_t j = (i + 1) & mask; slots_[j].key != nullptr; j = (j + 1) & mask) {
    std::size_t home = Home(slots_[j].key);
    bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    slots_[i] = std::move(slots_[j]);
    slots_[j] = Slot{};
    i = j;
  }
}

}  // namespace Foundation
