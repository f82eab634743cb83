// The string operations: paths, comparison variants, search, replacing,
// splitting, normalisation and URL escapes.
#include "foundation/NSArray.h"
#include "foundation/NSCharacterSet.h"
#include "foundation/NSLocale.h"
#include "foundation/NSString.h"
#include "foundation/core/Results.h"
#include "platform/core/Exceptions.h"

namespace Foundation {

using objc::BOOL;
using objc::NSInteger;
using objc::NSUInteger;
using objc::Send;

namespace {

// Makes a new object on each call. Callers must hold the returned reference while they use its raw
// pointer.
Ref<NSString> Substitute() { return Convert<NSString>(String()); }

// Nil replaced by the substitute; a wrapper around nil goes on as nil.
Ref<NSString> OrSubstitute(const Ref<NSString>& string) { return string ? string : Substitute(); }

// Absent (Nil, or a wrapper around nil, which equals Nil) replaced by the substitute.
Ref<NSString> PresentOrSubstitute(const Ref<NSString>& string) {
  // The order matters: a Nil reference is ruled out before the pointer is fetched through it.
  return string && string->Operator_Convert() ? string : Substitute();
}

// True for a Nil reference and for a wrapper around nil. Members that test this first can then use
// other-> freely.
bool Absent(const Ref<NSString>& string) { return !string || string->Operator_Convert() == nullptr; }

// Cocoa raises on nil in its comparisons; against an absent other the answer
// is what the plain comparison with Nil gives.
NSComparisonResult AgainstAbsent(id self) {
  // Text against an absent other gives 1; nil against an absent other gives 0.
  return self == nullptr ? NSComparisonResult::NSOrderedSame : NSComparisonResult::NSOrderedDescending;
}

// A plain cast with no range check: it relies on Cocoa answering -1, 0 or 1.
NSComparisonResult Ordering(NSInteger answer) { return static_cast<NSComparisonResult>(answer); }

// Callers should test the location against NSNotFound, since a location of 0 is a real match at
// the start.
NSRange NotFound() { return NSRange{objc::NSNotFound, 0}; }

}  // namespace

// --- Paths ---

Ref<NSString> NSString::AbbreviatedPath() {
  // MadeFirst gives a wrapper in any case, so callers can go on to use the result without a Nil
  // test.
  return MadeFirst<NSString>(Operator_Convert(), "stringByAbbreviatingWithTildeInPath");
}

Ref<NSString> NSString::AppendPathComponent(const Ref<NSString>& component) {
  // A Nil component raises while the arguments are being evaluated, so no message is sent. Cocoa
  // puts in the separator: "/tmp" and "a.txt" give "/tmp/a.txt".
  return MadeFirst<NSString>(Operator_Convert(), "stringByAppendingPathComponent:", component->Operator_Convert());
}

Ref<NSString> NSString::AppendPathExtension(const Ref<NSString>& extension) {
  // Cocoa would append the text "(null)" for nil.
  Ref<NSString> with = PresentOrSubstitute(extension);
  // Cocoa supplies the dot, so the extension is passed without one: "a" and "txt" give "a.txt".
  return MadeFirst<NSString>(Operator_Convert(), "stringByAppendingPathExtension:", with->Operator_Convert());
}

Ref<NSString> NSString::ExpandedPath() {
  // The reverse of AbbreviatedPath: a leading tilde is replaced by the home directory, while other
  // paths keep their start.
  return MadeFirst<NSString>(Operator_Convert(), "stringByExpandingTildeInPath");
}

Ref<NSString> NSString::LastPathComponent() { return MadeFirst<NSString>(Operator_Convert(), "lastPathComponent"); }

// The answer has no dot: "/tmp/a.txt" gives "txt", and a name without an extension gives empty
// text.
Ref<NSString> NSString::pathExtension() { return MadeFirst<NSString>(Operator_Convert(), "pathExtension"); }

Ref<NSString> NSString::RemoveExtension() {
  // Takes off the last extension only: "a.tar.gz" gives "a.tar".
  return MadeFirst<NSString>(Operator_Convert(), "stringByDeletingPathExtension");
}

Ref<NSString> NSString::ResolvePath() {
  // Consults the file system to follow links, so the same text may resolve differently at another
  // time.
  return MadeFirst<NSString>(Operator_Convert(), "stringByResolvingSymlinksInPath");
}

String NSString::StandardizePath() {
  Ref<NSString> path = MadeFirst<NSString>(Operator_Convert(), "stringByStandardizingPath");
  // Dereferencing is sound because MadeFirst does not return Nil; the conversion then turns a
  // wrapper around nil into "".
  return String(*path);
}

bool NSString::AbsolutePath() { return Send<BOOL>(Operator_Convert(), "isAbsolutePath") != objc::NO; }

// --- Comparison ---

NSComparisonResult NSString::Compare(const Ref<NSString>& other, uint64_t options) {
  // Has to precede the message, both because Cocoa raises on nil and because other-> below needs a
  // reference.
  if (Absent(other)) return AgainstAbsent(Operator_Convert());
  return Ordering(
      Send<NSInteger>(Operator_Convert(), "compare:options:", other->Operator_Convert(), NSUInteger{options}));
}

NSComparisonResult NSString::Compare(const Ref<NSString>& other, uint32_t options, NSRange range,
                                     const Ref<NSLocale>& locale) {
  if (Absent(other)) return AgainstAbsent(Operator_Convert());
  // The range selects part of this string only; the other is compared whole. On "abcdef" a range
  // of location 2 and length 3 compares "cde" with all of the other.
  return Ordering(Send<NSInteger>(Operator_Convert(), "compare:options:range:locale:", other->Operator_Convert(),
                                  NSUInteger{options}, range, PointerOrNil(locale)));
}

NSComparisonResult NSString::CompareCaseInsensitive(const Ref<NSString>& other) {
  if (Absent(other)) return AgainstAbsent(Operator_Convert());
  return Ordering(Send<NSInteger>(Operator_Convert(), "caseInsensitiveCompare:", other->Operator_Convert()));
}

NSComparisonResult NSString::CompareLocalized(const Ref<NSString>& other) {
  // Unlike the neighbouring variants, this one lets an absent other take part as empty text. An
  // empty string therefore compares as 0 here, where CompareCaseInsensitive would answer 1.
  Ref<NSString> with = PresentOrSubstitute(other);
  return Ordering(Send<NSInteger>(Operator_Convert(), "localizedCompare:", with->Operator_Convert()));
}

NSComparisonResult NSString::CompareLocalizedCaseInsensitive(const Ref<NSString>& other) {
  if (Absent(other)) return AgainstAbsent(Operator_Convert());
  return Ordering(
      Send<NSInteger>(Operator_Convert(), "localizedCaseInsensitiveCompare:", other->Operator_Convert()));
}

NSComparisonResult NSString::CompareLocalizedStandard(const Ref<NSString>& other) {
  if (Absent(other)) return AgainstAbsent(Operator_Convert());
  return Ordering(Send<NSInteger>(Operator_Convert(), "localizedStandardCompare:", other->Operator_Convert()));
}

bool NSString::HasPrefix(const Ref<NSString>& other) {
  // Holds even when this wrapper is around nil too: two absent strings compare as equal, but
  // neither is a prefix of the other.
  if (Absent(other)) return false;
  return Send<BOOL>(Operator_Convert(), "hasPrefix:", other->Operator_Convert()) != objc::NO;
}

bool NSString::HasSuffix(const Ref<NSString>& other) {
  if (Absent(other)) return false;
  return Send<BOOL>(Operator_Convert(), "hasSuffix:", other->Operator_Convert()) != objc::NO;
}

// --- Search ---

NSRange NSString::RangeOf(const Ref<NSCharacterSet>& set) {
  // Tests for a Nil reference only, before set-> would raise on it.
  if (!set) return NotFound();
  return Send<NSRange>(Operator_Convert(), "rangeOfCharacterFromSet:", set->Operator_Convert());
}

NSRange NSString::RangeOf(const Ref<NSCharacterSet>& set, uint64_t options) {
  if (!set) return NotFound();
  return Send<NSRange>(Operator_Convert(), "rangeOfCharacterFromSet:options:", set->Operator_Convert(),
                       NSUInteger{options});
}

NSRange NSString::RangeOf(const Ref<NSString>& other) {
  // This form hands the other's text over, so a wrapper around nil crosses
  // as the empty text.
  CFString text(String(*OrSubstitute(other)));
  // The bridged copy is a local and so outlives the message. The form with options sends the
  // other's own object instead.
  return Send<NSRange>(Operator_Convert(), "rangeOfString:", text);
}

NSRange NSString::RangeOf(const Ref<NSString>& other, uint64_t options) {
  Ref<NSString> with = OrSubstitute(other);
  return Send<NSRange>(Operator_Convert(), "rangeOfString:options:", with->Operator_Convert(), NSUInteger{options});
}

// --- Replacing, splitting, trimming, joining ---

Ref<NSString> NSString::ReplaceAll(const Ref<NSString>& target, const Ref<NSString>& replacement) {
  // Both references are kept as locals because the message receives raw pointers, and a substitute
  // has no other owner. A Nil replacement deletes the matches: "a-b-c" with target "-" gives
  // "abc".
  Ref<NSString> from = OrSubstitute(target);
  Ref<NSString> to = OrSubstitute(replacement);
  return MadeFirst<NSString>(Operator_Convert(), "stringByReplacingOccurrencesOfString:withString:",
                             from->Operator_Convert(), to->Operator_Convert());
}

Ref<NSString> NSString::ReplaceAll(const Ref<NSString>& target, const Ref<NSString>& replacement, uint32_t options,
                                   NSRange range) {
  // Text outside the range is kept in the result unchanged. Replacing "-" by "+" in "a-b-c" over
  // location 0 and length 3 gives "a+b-c".
  Ref<NSString> from = OrSubstitute(target);
  Ref<NSString> to = OrSubstitute(replacement);
  return MadeFirst<NSString>(Operator_Convert(), "stringByReplacingOccurrencesOfString:withString:options:range:",
                             from->Operator_Convert(), to->Operator_Convert(), NSUInteger{options}, range);
}

Ref<NSArray> NSString::Split(const Ref<NSCharacterSet>& set) {
  // Any single character of the set separates, and neighbouring separators leave empty strings
  // between them: "a,,b" split at commas gives "a", "" and "b".
  return MadeFirst<NSArray>(Operator_Convert(), "componentsSeparatedByCharactersInSet:", set->Operator_Convert());
}

Ref<NSArray> NSString::Split(const Ref<NSString>& separator) {
  // The separator must match as a whole. Text that does not contain it comes back as an array of
  // one string.
  return MadeFirst<NSArray>(Operator_Convert(), "componentsSeparatedByString:", separator->Operator_Convert());
}

Ref<NSString> NSString::Trim(const Ref<NSCharacterSet>& set) {
  // Only the two ends are trimmed: with a set of spaces, " a b " becomes "a b".
  return MadeFirst<NSString>(Operator_Convert(), "stringByTrimmingCharactersInSet:", set->Operator_Convert());
}

Ref<NSString> NSString::Operator_Add(const Ref<NSString>& other) {
  // An absent other leaves the text as it was, where Cocoa would raise on nil.
  Ref<NSString> with = PresentOrSubstitute(other);
  return MadeFirst<NSString>(Operator_Convert(), "stringByAppendingString:", with->Operator_Convert());
}

// --- Normalisation and URL escapes ---

Ref<NSString> NSString::DecomposedStringWithCanonicalMapping() {
  // Splits accented letters into a base and combining marks, so the length can grow: a single-unit
  // "é" becomes two code units.
  return MadeFirst<NSString>(Operator_Convert(), "decomposedStringWithCanonicalMapping");
}

Ref<NSString> NSString::DecomposedStringWithCompatibilityMapping() {
  // Also replaces compatibility characters, such as the "fi" ligature by the letters f and i. That
  // distinction cannot be recovered by composing again.
  return MadeFirst<NSString>(Operator_Convert(), "decomposedStringWithCompatibilityMapping");
}

Ref<NSString> NSString::precomposedStringWithCanonicalMapping() {
  // Joins a base letter and its combining marks where a single character exists, so an "e" with a
  // combining acute becomes "é".
  return MadeFirst<NSString>(Operator_Convert(), "precomposedStringWithCanonicalMapping");
}

Ref<NSString> NSString::precomposedStringWithCompatibilityMapping() {
  // Composes like the canonical form but folds compatibility characters first, so it suits
  // matching better than storing text unchanged.
  return MadeFirst<NSString>(Operator_Convert(), "precomposedStringWithCompatibilityMapping");
}

Ref<NSString> NSString::EscapedURL(NSStringEncoding encoding) {
  // The encoding decides which bytes are escaped: "é" becomes "%C3%A9" in UTF-8 but "%E9" in ISO
  // Latin 1.
  return MadeFirst<NSString>(Operator_Convert(), "stringByAddingPercentEscapesUsingEncoding:",
                             static_cast<NSUInteger>(encoding));
}

Ref<NSString> NSString::UnescapedURL(NSStringEncoding encoding) {
  // Must be given the encoding used for escaping. "%E9" alone is not valid UTF-8, so decoding it
  // as UTF-8 gives a nil answer, which MadeFirst wraps.
  return MadeFirst<NSString>(Operator_Convert(), "stringByReplacingPercentEscapesUsingEncoding:",
                             static_cast<NSUInteger>(encoding));
}

}  // namespace Foundation
