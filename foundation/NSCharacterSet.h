// Wrapper of a Cocoa character set.
#pragma once

#include <cstdint>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSData;

class NSCharacterSet : public NSObject {
 public:
  using NSObject::Constructor;

  // Made first: never Nil.
  virtual Ref<NSData> BitmapRepresentation();
  // One UTF-16 code unit.
  virtual bool CharacterIsMember(uint16_t character);
  virtual bool HasMemberInPlane(uint8_t plane);
  // Made first: never Nil.
  virtual Ref<NSCharacterSet> InvertedSet();
  // A Nil other is sent as nil.
  virtual bool IsSupersetOfSet(const Ref<NSCharacterSet>& other);
  // A code point; false without a message past U+10FFFF.
  virtual bool LongCharacterIsMember(uint32_t character);

  // The standard sets, retained; Nil when Cocoa answers nil.
  static Ref<NSCharacterSet> AlphanumericCharacterSet();
  static Ref<NSCharacterSet> CapitalizedLetterCharacterSet();
  static Ref<NSCharacterSet> ControlCharacterSet();
  static Ref<NSCharacterSet> DecimalDigitCharacterSet();
  static Ref<NSCharacterSet> DecomposableCharacterSet();
  static Ref<NSCharacterSet> IllegalCharacterSet();
  static Ref<NSCharacterSet> LetterCharacterSet();
  static Ref<NSCharacterSet> LowercaseLetterCharacterSet();
  static Ref<NSCharacterSet> NewlineCharacterSet();
  static Ref<NSCharacterSet> NonBaseCharacterSet();
  static Ref<NSCharacterSet> PunctuationCharacterSet();
  static Ref<NSCharacterSet> SymbolCharacterSet();
  static Ref<NSCharacterSet> UppercaseLetterCharacterSet();
  static Ref<NSCharacterSet> WhitespaceAndNewlineCharacterSet();
  static Ref<NSCharacterSet> WhitespaceCharacterSet();

  // Retained; Nil when Cocoa answers nil. A Nil data object is sent as nil.
  static Ref<NSCharacterSet> CharacterSetWithBitmapRepresentation(const Ref<NSData>& data);
  static Ref<NSCharacterSet> CharacterSetWithRange(NSRange range);
  // Nil without a message for a Nil path (or one around nil); Nil when
  // Cocoa answers nil, as for a path that is not a readable file.
  static Ref<NSCharacterSet> CreateFromFile(const Ref<NSString>& path);
  // The characters of the text; made first, never Nil.
  static Ref<NSCharacterSet> CreateFromString(const String& text);

 private:
  static Ref<NSCharacterSet> Standard(const char* selector);
  static inline Foundation::ClassRef ClassRef{"NSCharacterSet"};
};

}  // namespace Foundation
