// The character-set wrapper against real GNUstep, with the stand-ins in place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LocaleTestSupport.h"
#include "foundation/NSCharacterSet.h"
#include "platform/core/Exceptions.h"

namespace locale_test {
namespace {

using Set = Ref<NSCharacterSet>;

// Binary mode and truncation matter here: bitmap bytes may include zeros or newlines and must
// reach the disk unchanged, and a longer file left by an earlier run must not keep its tail.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Ref<NSString> PathOf(const std::filesystem::path& path) { return Str(path.string().c_str()); }

// U+1F600 is the pair D83D DE00 in UTF-16, its low 16 bits are F600, and its plane is 0x1F600 >>
// 16 = 1. The checks therefore ask for the whole code point, for the two stray values a
// unit-by-unit reading would add, and for the planes on either side of the right answer.
TEST(NSCharacterSet, FromString) {
  // GNUstep takes UTF-16 units one by one, so U+1F600 became U+D83D and U+F600;
  // and a set grown past the BMP held stray members in plane 2.
  Set emoji = NSCharacterSet::CreateFromString("a\xF0\x9F\x98\x80");
  ASSERT_NE(emoji->Operator_Convert(), nullptr);
  EXPECT_TRUE(emoji->CharacterIsMember('a'));
  EXPECT_TRUE(emoji->LongCharacterIsMember(0x1F600));
  EXPECT_FALSE(emoji->LongCharacterIsMember(0xF600));
  EXPECT_FALSE(emoji->CharacterIsMember(0xD83D));
  EXPECT_TRUE(emoji->HasMemberInPlane(1));
  EXPECT_FALSE(emoji->HasMemberInPlane(2));

  // A lone surrogate has no text form of its own, so it is made in Cocoa:
  // the first two units of "x" U+1F600.
  const char16_t units[] = {u'x', 0xD83D, 0xDE00};
  id whole = objc::Send<id>(NSClassFromString("NSString"), "stringWithCharacters:length:", units, objc::NSUInteger{3});
  // Two units from offset 0 keep 'x' and D83D and cut the pair before DE00. The length check that
  // follows confirms that the half pair survived, since the membership checks below depend on it.
  id lone = objc::Send<id>(whole, "substringWithRange:", NSRange{0, 2});
  ASSERT_EQ(objc::Send<objc::NSUInteger>(lone, "length"), 2u);
  Set surrogate = New<NSCharacterSet>(
      objc::Send<id>(NSClassFromString("NSCharacterSet"), "characterSetWithCharactersInString:", lone), false);
  ASSERT_NE(surrogate->Operator_Convert(), nullptr);
  EXPECT_TRUE(surrogate->CharacterIsMember('x'));
  EXPECT_TRUE(surrogate->CharacterIsMember(0xD83D));
  EXPECT_FALSE(surrogate->CharacterIsMember(0xDE00));
  // An unpaired high surrogate stays a member of the basic plane and must not be taken for the
  // start of a plane 1 character.
  EXPECT_FALSE(surrogate->HasMemberInPlane(1));

  // An empty string gives a real set without members, not Nil. Other tests rely on this when they
  // invert it to get every code point.
  Set empty = NSCharacterSet::CreateFromString("");
  ASSERT_TRUE(empty);
  ASSERT_NE(empty->Operator_Convert(), nullptr);
  EXPECT_FALSE(empty->CharacterIsMember('a'));
  EXPECT_FALSE(IsKindOf(emoji->Operator_Convert(), "NSMutableCharacterSet"));
}

TEST(NSCharacterSet, StandardSets) {
  const std::vector<std::pair<const char*, std::function<Set()>>> sets = {
      {"alphanumeric", NSCharacterSet::AlphanumericCharacterSet},
      {"capitalized", NSCharacterSet::CapitalizedLetterCharacterSet},
      {"control", NSCharacterSet::ControlCharacterSet},
      {"decimal digit", NSCharacterSet::DecimalDigitCharacterSet},
      {"decomposable", NSCharacterSet::DecomposableCharacterSet},
      {"illegal", NSCharacterSet::IllegalCharacterSet},
      {"letter", NSCharacterSet::LetterCharacterSet},
      {"lowercase", NSCharacterSet::LowercaseLetterCharacterSet},
      {"newline", NSCharacterSet::NewlineCharacterSet},
      {"non-base", NSCharacterSet::NonBaseCharacterSet},
      {"punctuation", NSCharacterSet::PunctuationCharacterSet},
      {"symbol", NSCharacterSet::SymbolCharacterSet},
      {"uppercase", NSCharacterSet::UppercaseLetterCharacterSet},
      {"whitespace and newline", NSCharacterSet::WhitespaceAndNewlineCharacterSet},
      {"whitespace", NSCharacterSet::WhitespaceCharacterSet},
  };
  ASSERT_EQ(sets.size(), 15u);
  for (const auto& [name, get] : sets) {
    SCOPED_TRACE(name);
    Set a = get(), b = get();
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    // Two calls give separate wrapper objects that still compare equal, so callers must compare
    // the references with == and not the raw pointers.
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a == b);
  }
  EXPECT_TRUE(NSCharacterSet::DecimalDigitCharacterSet()->CharacterIsMember('7'));
  EXPECT_FALSE(NSCharacterSet::DecimalDigitCharacterSet()->CharacterIsMember('x'));
  EXPECT_TRUE(NSCharacterSet::WhitespaceCharacterSet()->CharacterIsMember(' '));
}

TEST(NSCharacterSet, Ranges) {
  // The range is a start and a length, so 0x1F600 with 5 ends at 0x1F604. The neighbours on both
  // sides are tested to catch an off-by-one at either end.
  Set faces = NSCharacterSet::CharacterSetWithRange(NSRange{0x1F600, 5});
  ASSERT_TRUE(faces);
  EXPECT_FALSE(faces->LongCharacterIsMember(0x1F5FF));
  EXPECT_TRUE(faces->LongCharacterIsMember(0x1F600));
  EXPECT_TRUE(faces->LongCharacterIsMember(0x1F604));
  EXPECT_FALSE(faces->LongCharacterIsMember(0x1F605));
  // Past U+10FFFF Cocoa raises; the exception reaches the caller.
  EXPECT_THROW(objc::RunCatchingObjC([] {
                 // Ten code points from 0x10FFFF would run to 0x110008. RunCatchingObjC is what
                 // lets the Cocoa exception be caught here as a C++ ObjCException.
                 NSCharacterSet::CharacterSetWithRange(NSRange{0x10FFFF, 10});
               }),
               ObjCException);

  // Not a code point: false without asking Cocoa, which raises.
  Set all = NSCharacterSet::CreateFromString("")->InvertedSet();
  // The inverted empty set holds every valid code point, so a false answer just above 0x10FFFF
  // comes from the range limit and not from a gap in the set.
  EXPECT_TRUE(all->LongCharacterIsMember(0x10FFFF));
  EXPECT_FALSE(all->LongCharacterIsMember(0x110000));
  EXPECT_FALSE(all->LongCharacterIsMember(0xFFFFFFFFu));
}

TEST(NSCharacterSet, InvertedAndSuperset) {
  Set a = NSCharacterSet::CreateFromString("a");
  Set notA = a->InvertedSet();
  ASSERT_NE(notA->Operator_Convert(), nullptr);
  EXPECT_FALSE(notA->CharacterIsMember('a'));
  EXPECT_TRUE(notA->CharacterIsMember('b'));
  // Inversion has to reach the planes above the basic one, not just flip the first 65536 bits.
  EXPECT_TRUE(notA->LongCharacterIsMember(0x1F600));

  Set ab = NSCharacterSet::CreateFromString("ab");
  EXPECT_TRUE(ab->IsSupersetOfSet(a));
  EXPECT_FALSE(a->IsSupersetOfSet(ab));
  // A Nil other is sent as nil; the wrapper hands on GNUstep's answer.
  const bool own = objc::Send<objc::BOOL>(a->Operator_Convert(), "isSupersetOfSet:", nullptr) != objc::NO;
  // The expected value is asked of GNUstep at run time, so the test holds whichever answer the
  // library gives for nil.
  EXPECT_EQ(a->IsSupersetOfSet(Nil), own);
}

TEST(NSCharacterSet, Bitmaps) {
  Set wide = NSCharacterSet::CreateFromString("b\xF0\x9F\x98\x80");
  Ref<NSData> bitmap = wide->BitmapRepresentation();
  ASSERT_NE(bitmap->Operator_Convert(), nullptr);
  EXPECT_GT(LengthOf(bitmap), 8192u);  // plane 1 follows the BMP's 8192 bytes
  Set back = NSCharacterSet::CharacterSetWithBitmapRepresentation(bitmap);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->CharacterIsMember('b'));
  EXPECT_TRUE(back->LongCharacterIsMember(0x1F600));
  // The nearest neighbours must stay out: a bitmap read back with a shifted bit or byte would let
  // one of them in.
  EXPECT_FALSE(back->LongCharacterIsMember(0x1F601));
  EXPECT_FALSE(back->CharacterIsMember('a'));

  // Odd bitmaps answer without crashing.
  const std::vector<std::pair<const char*, Ref<NSData>>> odd = {
      {"Nil", Ref<NSData>()}, {"empty", DataOf("")}, {"8193 bytes", DataOf(std::string(8193, '\xFF'))}};
  for (const auto& [name, data] : odd) {
    SCOPED_TRACE(name);
    Set s;
    // Either Nil or a set is accepted for these inputs; what counts is that nothing is thrown and
    // that a returned set can be queried. The 8193-byte case ends right after a plane number, with
    // no plane data behind it.
    EXPECT_NO_THROW(objc::RunCatchingObjC([&] { s = NSCharacterSet::CharacterSetWithBitmapRepresentation(data); }));
    if (s) (void)s->CharacterIsMember('a');
  }
}

// Cocoa's bitmap form: 8192 bytes for the basic plane, then a plane number
// and 8192 bytes for each further plane with members.
TEST(NSCharacterSet, BitmapsInCocoasForm) {
  // One bit for each of a plane's 65536 code points makes 8192 bytes.
  constexpr std::size_t kPlane = 8192;
  struct Case {
    const char* name;
    std::function<Set()> make;
    // These are samples that must be present, not the full contents. Each one above 0xFFFF needs
    // its plane listed in planes, or the slot search below fails.
    std::vector<uint32_t> members;
    std::vector<uint8_t> planes;  // further planes, in order
  };
  const std::vector<Case> cases = {
      {"A-Z", [] { return NSCharacterSet::CharacterSetWithRange(NSRange{'A', 26}); }, {'A', 'Z'}, {}},
      {"empty", [] { return NSCharacterSet::CreateFromString(""); }, {}, {}},
      {"U+FFFF", [] { return NSCharacterSet::CharacterSetWithRange(NSRange{0xFFFF, 1}); }, {0xFFFF}, {}},
      {"b and U+1F600", [] { return NSCharacterSet::CreateFromString("b\xF0\x9F\x98\x80"); }, {'b', 0x1F600}, {1}},
      {"plane 2 only", [] { return NSCharacterSet::CharacterSetWithRange(NSRange{0x20000, 3}); }, {0x20002}, {2}},
      {"planes 1 and 16", [] { return NSCharacterSet::CreateFromString("\xF0\x9F\x98\x80\xF4\x8F\xBF\xBD"); },
       {0x1F600, 0x10FFFD}, {1, 16}},
      {"everything", [] { return NSCharacterSet::CreateFromString("")->InvertedSet(); }, {0, 'a', 0x10FFFF},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Set set = c.make();
    ASSERT_TRUE(set);
    const std::string bits = BytesOf(set->BitmapRepresentation());
    // Each further plane costs 8193 bytes, its number included: one gives 8192 + 8193 = 16385, and
    // all sixteen give 139280.
    EXPECT_EQ(bits.size(), kPlane + c.planes.size() * (kPlane + 1));
    // EXPECT_EQ does not stop the test, so a wrong size must skip the indexing below, which could
    // run past the end. The remaining cases still run.
    if (bits.size() != kPlane + c.planes.size() * (kPlane + 1)) continue;
    for (std::size_t i = 0; i < c.planes.size(); ++i) EXPECT_EQ(uint8_t(bits[kPlane + i * (kPlane + 1)]), c.planes[i]);
    for (uint32_t m : c.members) {
      // For U+10FFFD with planes 1 and 16, the low half FFFD gives byte 8191 and bit 5. Plane 16
      // is in slot 1, so the offset becomes 8191 + 8192 + 8193 + 1 = 24577, the last byte of
      // 24578. The final 1 steps over the plane number.
      std::size_t at = (m & 0xFFFF) >> 3;
      if (m > 0xFFFF) {
        std::size_t slot = 0;
        while (slot < c.planes.size() && c.planes[slot] != m >> 16) ++slot;
        ASSERT_LT(slot, c.planes.size());
        at += kPlane + slot * (kPlane + 1) + 1;
      }
      EXPECT_TRUE(uint8_t(bits[at]) & (1u << (m & 7))) << std::hex << m;
    }
    // It reads back as the same set.
    const Set back = NSCharacterSet::CharacterSetWithBitmapRepresentation(DataOf(bits));
    ASSERT_TRUE(back);
    for (uint32_t m : c.members) EXPECT_TRUE(back->LongCharacterIsMember(m)) << std::hex << m;
    // These are compared with the source set and not with a fixed answer, because the "everything"
    // case contains them and the others do not.
    EXPECT_EQ(back->LongCharacterIsMember('c'), set->LongCharacterIsMember('c'));
    EXPECT_EQ(back->LongCharacterIsMember(0x1F601), set->LongCharacterIsMember(0x1F601));
    EXPECT_EQ(back->HasMemberInPlane(3), set->HasMemberInPlane(3));
  }

  // The short form GNUstep answered reads as before, as does the full plane.
  std::string shortForm(12, '\0');
  // 'A' is 65, so it sits in byte 65 / 8 = 8 at bit 1, which is 0x02. 'B' would be bit 2 of the
  // same byte.
  shortForm[8] = '\x02';  // 'A'
  for (const std::string& bits : {shortForm, shortForm + std::string(kPlane - 12, '\0')}) {
    SCOPED_TRACE(bits.size());
    const Set read = NSCharacterSet::CharacterSetWithBitmapRepresentation(DataOf(bits));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->CharacterIsMember('A'));
    EXPECT_FALSE(read->CharacterIsMember('B'));
    EXPECT_FALSE(read->HasMemberInPlane(1));
  }
}

TEST(NSCharacterSet, FromFile) {
  const std::filesystem::path dir = TestFolder();
  Set wide = NSCharacterSet::CreateFromString("b\xF0\x9F\x98\x80");
  const std::filesystem::path good = dir / "wide.bitmap";
  WriteFile(good, BytesOf(wide->BitmapRepresentation()));
  const std::filesystem::path wrongSize = dir / "short.bitmap";
  WriteFile(wrongSize, std::string(100, '\x01'));
  const std::filesystem::path fifo = dir / "pipe.bitmap";
  // mkfifo fails if the name already exists, so a pipe left by an earlier run has to go first.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path folder = dir / "folder.bitmap";
  std::filesystem::create_directories(folder);

  EXPECT_FALSE(NSCharacterSet::CreateFromFile(Nil));
  EXPECT_FALSE(NSCharacterSet::CreateFromFile(Blank<NSString>()));
  EXPECT_FALSE(NSCharacterSet::CreateFromFile(PathOf(dir / "missing.bitmap")));  // GNUstep: an empty set
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the test
  // instead of failing it.
  EXPECT_FALSE(NSCharacterSet::CreateFromFile(PathOf(fifo)));
  EXPECT_FALSE(NSCharacterSet::CreateFromFile(PathOf(folder)));

  Set read = NSCharacterSet::CreateFromFile(PathOf(good));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->CharacterIsMember('b'));
  EXPECT_TRUE(read->LongCharacterIsMember(0x1F600));
  EXPECT_FALSE(read->CharacterIsMember('a'));

  Set odd;
  // The result is left unchecked on purpose: 100 bytes may give a set or Nil, but must not raise.
  EXPECT_NO_THROW(objc::RunCatchingObjC([&] { odd = NSCharacterSet::CreateFromFile(PathOf(wrongSize)); }));
}

}  // namespace
}  // namespace locale_test
