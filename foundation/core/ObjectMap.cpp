#include "foundation/core/ObjectMap.h"

#include "foundation/core/NSObject.h"

namespace Foundation {

std::size_t ObjectMapTable::Home(id key) const {
  auto v = reinterpret_cast<std::uintptr_t>(key) >> 4;  // objects are 16-byte aligned
  v *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(v >> 32) & (slots_.size() - 1);
}

std::size_t ObjectMapTable::Find(id key) const {
  if (slots_.empty() || key == nullptr) return slots_.size();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return i;
    if (slots_[i].key == nullptr) return slots_.size();
  }
}

void ObjectMapTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_ = std::vector<Slot>(old.empty() ? 64 : old.size() * 2);
  const std::size_t mask = slots_.size() - 1;
  for (Slot& s : old) {
    if (s.key == nullptr) continue;
    std::size_t i = Home(s.key);
    while (slots_[i].key != nullptr) i = (i + 1) & mask;
    slots_[i] = std::move(s);
  }
}

void ObjectMapTable::Put(id key, std::weak_ptr<NSObject> ref, const NSObject* wrapper) {
  if (key == nullptr) return;
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(key);
  while (slots_[i].key != nullptr && slots_[i].key != key) i = (i + 1) & mask;
  if (slots_[i].key == nullptr) ++count_;
  slots_[i].key = key;
  slots_[i].ref = std::move(ref);
  slots_[i].wrapper = wrapper;
}

Ref<NSObject> ObjectMapTable::Get(id key) const {
  std::size_t i = Find(key);
  if (i == slots_.size()) return Nil;
  return Ref<NSObject>(slots_[i].ref.lock());
}

void ObjectMapTable::RemoveIfNames(id key, const NSObject* wrapper) {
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
