// Wrapper of a Cocoa string: the bridge through which text crosses, and the
// string operations, drawing and measuring over it.
//
// Nil arguments: each member below says whether a Nil (or absent) string is
// replaced by the empty-string substitute (a new empty NSString), sent as
// nil, answered without a message, or refused with NilObjectException. An
// absent string is a Nil reference or a wrapper around nil (both equal Nil).
// Object results are made first: a nil answer gives a wrapper around nil,
// which equals Nil and converts to the empty String, never Nil itself.
#pragma once

#include <cstdint>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSArray;
class NSCharacterSet;
class NSDictionary;
class NSLocale;

class NSString : public NSObject, public virtual NSPropertyList {
 public:
  using NSObject::Constructor;
  using NSObject::Operator_Compare;

  // Cocoa's encoding numbers, passed to and from Cocoa unchanged.
  enum class NSStringEncoding : int64_t {
    ASCII = 1,
    NEXTSTEP = 2,
    JapaneseEUC = 3,
    UTF8 = 4,
    ISOLatin1 = 5,
    Symbol = 6,
    NonLossyASCII = 7,
    ShiftJIS = 8,
    ISOLatin2 = 9,
    Unicode = 10,
    WindowsCP1251 = 11,
    WindowsCP1252 = 12,
    WindowsCP1253 = 13,
    WindowsCP1254 = 14,
    WindowsCP1250 = 15,
    ISO2022JP = 21,
    MacOSRoman = 30,
    UTF16BigEndian = 0x90000100,
    UTF16LittleEndian = 0x94000100,
    UTF32 = 0x8C000100,
    UTF32BigEndian = 0x98000100,
    UTF32LittleEndian = 0x9C000100,
  };

  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // --- The bridge ---

  // From text: "stringWithString:", retained. A String without an encoding
  // raises UnsupportedFormatException.
  virtual void Operator_Convert(const String& text);
  // To text: "" for a length of 0 (also for a wrapper around nil).
  virtual operator String();
  // The text without the length test; "" for a wrapper around nil.
  String StringValue();

  // "compare:" with the other's string. An absent other is answered without
  // a message (Cocoa raises on nil): 0 when this wrapper wraps nil too, else 1.
  virtual int64_t Operator_Compare(const Ref<NSString>& other);
  virtual NSComparisonResult Compare(const Ref<NSString>& other);
  // "isEqualToString:"; a Nil other: the substitute.
  virtual bool IsEqual(const Ref<NSString>& other);
  virtual uint64_t Hash();
  int64_t Length();  // UTF-16 code units

  // One UTF-16 code unit; Cocoa refuses an index past the end.
  virtual uint16_t Char(uint64_t index);
  // The code units of the range as a UTF-16 String. A range outside the
  // string raises OutOfBoundsException before any buffer is made.
  virtual String Chars(NSRange range);

  virtual bool BooleanValue();
  double DoubleValue();
  float SingleValue();
  int64_t IntegerValue();
  int64_t Int64Value();

  virtual bool CanBeConverted(NSStringEncoding encoding);
  virtual NSStringEncoding FastestEncoding();
  virtual NSStringEncoding SmallestEncoding();
  virtual uint64_t MaxLenB(NSStringEncoding encoding);
  // The parsed object, raw (not retained); Cocoa raises on text that is none.
  virtual id PropertyList();
  // "" when Cocoa answers none.
  virtual String FileSystemRepresentation();

  // --- Paths ---

  virtual Ref<NSString> AbbreviatedPath();
  virtual Ref<NSString> AppendPathComponent(const Ref<NSString>& component);  // Nil raises
  virtual Ref<NSString> AppendPathExtension(const Ref<NSString>& extension);  // absent: substitute
  virtual Ref<NSString> ExpandedPath();
  virtual Ref<NSString> LastPathComponent();
  virtual Ref<NSString> pathExtension();
  virtual Ref<NSString> RemoveExtension();
  virtual Ref<NSString> ResolvePath();
  // "stringByStandardizingPath" as text; "" for a nil answer.
  virtual String StandardizePath();
  bool AbsolutePath();

  // --- Comparison ---
  // An absent other is answered without a message: 1, or 0 when this wrapper
  // wraps nil; HasPrefix and HasSuffix answer false.

  virtual NSComparisonResult Compare(const Ref<NSString>& other, uint64_t options);
  // The locale is sent as nil when Nil.
  virtual NSComparisonResult Compare(const Ref<NSString>& other, uint32_t options, NSRange range,
                                     const Ref<NSLocale>& locale);
  virtual NSComparisonResult CompareCaseInsensitive(const Ref<NSString>& other);
  // "localizedCompare:"; an absent other: the substitute.
  virtual NSComparisonResult CompareLocalized(const Ref<NSString>& other);
  virtual NSComparisonResult CompareLocalizedCaseInsensitive(const Ref<NSString>& other);
  // Numbers within the text compare by value, case aside ("file2" < "File10").
  virtual NSComparisonResult CompareLocalizedStandard(const Ref<NSString>& other);
  virtual bool HasPrefix(const Ref<NSString>& other);
  virtual bool HasSuffix(const Ref<NSString>& other);

  // --- Search --- (not found: location NSNotFound, length 0)

  // A Nil set answers not found without a message.
  virtual NSRange RangeOf(const Ref<NSCharacterSet>& set);
  virtual NSRange RangeOf(const Ref<NSCharacterSet>& set, uint64_t options);
  // A Nil other: the substitute. This form hands the other's text over.
  virtual NSRange RangeOf(const Ref<NSString>& other);
  virtual NSRange RangeOf(const Ref<NSString>& other, uint64_t options);

  // --- Replacing, splitting, trimming, joining ---

  // A Nil target or replacement: the substitute.
  virtual Ref<NSString> ReplaceAll(const Ref<NSString>& target, const Ref<NSString>& replacement);
  // Only within the range.
  virtual Ref<NSString> ReplaceAll(const Ref<NSString>& target, const Ref<NSString>& replacement,
                                   uint32_t options, NSRange range);
  virtual Ref<NSArray> Split(const Ref<NSCharacterSet>& set);   // Nil raises
  virtual Ref<NSArray> Split(const Ref<NSString>& separator);  // Nil raises
  virtual Ref<NSString> Trim(const Ref<NSCharacterSet>& set);   // Nil raises
  // This text followed by the other's; an absent other: the substitute.
  // Also `a + b` on string references.
  virtual Ref<NSString> Operator_Add(const Ref<NSString>& other);

  // --- Normalisation and URL escapes ---

  virtual Ref<NSString> DecomposedStringWithCanonicalMapping();     // NFD
  virtual Ref<NSString> DecomposedStringWithCompatibilityMapping();  // NFKD
  virtual Ref<NSString> precomposedStringWithCanonicalMapping();     // NFC
  virtual Ref<NSString> precomposedStringWithCompatibilityMapping();  // NFKC
  virtual Ref<NSString> EscapedURL(NSStringEncoding encoding);
  // A wrapper around nil when the escapes do not decode.
  virtual Ref<NSString> UnescapedURL(NSStringEncoding encoding);

  // --- Drawing and measuring (AppKit's string additions) ---
  // The attributes are sent as nil when Nil; BoundingRect sends a new empty
  // dictionary instead. A wrapper around nil draws nothing and measures zero.

  virtual void Draw(NSPoint point, const Ref<NSDictionary>& attributes);
  virtual void Draw(NSRect rect, int64_t options, const Ref<NSDictionary>& attributes);
  virtual void Draw(NSRect rect, const Ref<NSDictionary>& attributes);
  virtual NSSize BoundingSize(const Ref<NSDictionary>& attributes);
  virtual NSRect BoundingRect(NSSize size, int64_t options, const Ref<NSDictionary>& attributes);

 private:
  static inline Foundation::ClassRef ClassRef{"NSString"};
};

// a + b: a->Operator_Add(b); a Nil left side raises NilObjectException.
Ref<NSString> operator+(const Ref<NSString>& a, const Ref<NSString>& b);

}  // namespace Foundation
