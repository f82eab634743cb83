/*
 * Adapts Cocoa's nextObject walk to C++ range-for loops. Each Iterator step runs MoveNext, which
 * stores the fetched element for Value to answer, and nil ends the walk. The position lives in the
 * shared enumerator, so copies of an Iterator advance together.
 */
#include "foundation/NSEnumerator.h"

#include <utility>

#include "foundation/NSArray.h"

namespace Foundation {

using objc::Send;

Ref<NSArray> NSEnumerator::AllObjects() {
  id answer = Send<id>(Operator_Convert(), "allObjects");
  if (answer == nullptr) return Nil;
  return New<NSArray>(answer, false);
}

id NSEnumerator::NextObject() { return Send<id>(Operator_Convert(), "nextObject"); }

bool NSEnumerator::MoveNext() {
  // Virtual: a subclass's NextObject decides what a loop walks.
  iteratorvalue_ = NextObject();
  return iteratorvalue_ != nullptr;
}

id NSEnumerator::Value() { return iteratorvalue_; }

NSEnumerator::Iterator::Iterator(Ref<NSEnumerator> enumerator, std::shared_ptr<const void> keep)
    : enumerator_(std::move(enumerator)), keep_(std::move(keep)) {
  // Fetches the first element now, because operator* only reads the stored one.
  Advance();
}

id NSEnumerator::Iterator::operator*() const { return enumerator_->Value(); }

NSEnumerator::Iterator& NSEnumerator::Iterator::operator++() {
  Advance();
  return *this;
}

void NSEnumerator::Iterator::Advance() {
  if (!enumerator_->MoveNext()) {
    // The emptied reference is what operator== takes as the end, so an ended iterator must not be
    // advanced or read.
    enumerator_.reset();
    keep_.reset();
  }
}

}  // namespace Foundation
