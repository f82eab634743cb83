#include "foundation/core/ObjectMap.h"

#include "foundation/core/NSObject.h"

namespace Foundation {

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

void ObjectMapTable::Put(id key, NSObject* wrapper) {
  if (key == nullptr) return;
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(key);
  while (slots_[i].key != nullptr && slots_[i].key != key) i = (i + 1) & mask;
  if (slots_[i].key == nullptr) ++count_;
  slots_[i].key = key;
  slots_[i].wrapper = wrapper;
}

Ref<NSObject> ObjectMapTable::Get(id key) const {
  std::size_t i = Find(key);
  if (i == slots_.size()) return Nil;
  // A wrapper whose last reference has gone but whose destructor has not
  // yet reached its own entry answers Nil here.
  return Ref<NSObject>(slots_[i].wrapper->weak_from_this().lock());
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
