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

Ref<NSObject> ObjectMapTable::Get(id key) const {
  std::size_t i = Find(key);
  if (i == slots_.size()) return Nil;
  // A wrapper whose last reference has gone but whose destructor has not
  // yet reached its own entry answers Nil here.
  return Ref<NSObject>(slots_[i].wrapper->weak_from_this().lock());
}

}  // namespace Foundation
