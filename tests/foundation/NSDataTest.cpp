// The data wrapper against real GNUstep data objects, files and URLs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CollectionsSupport.h"
#include "foundation/NSData.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Runtime.h"

namespace collections_test {
namespace {

using objc::Send;

// Byte i holds i modulo 256, because the cast keeps only the low eight bits. Up to 256 bytes,
// every value therefore equals its own offset, so the expected lists in the tests can be read as
// positions: a range of 2+3 must give {2, 3, 4}, and a copy from a wrong offset shows in the
// values.
Ref<MemoryBlock> Counting(std::size_t size) {
  Ref<MemoryBlock> block = New<MemoryBlock>(size);
  for (std::size_t i = 0; i < size; ++i) block->SetByte(i, static_cast<uint8_t>(i));
  return block;
}

// The vector copies the bytes, so the result stays valid after a temporary block has been
// destroyed.
std::vector<uint8_t> BytesOf(const Ref<MemoryBlock>& block) {
  const auto* p = static_cast<const uint8_t*>(block->Data());
  return std::vector<uint8_t>(p, p + block->Size());
}

// Asks for exactly as many bytes as the data reports. A longer request would be padded with zeros,
// as the 12-byte case below shows, and the comparison would then see bytes the data does not hold.
std::vector<uint8_t> BytesOf(const Ref<NSData>& data) { return BytesOf(data->Data(static_cast<uint64_t>(data->Length()))); }

// The stream is a temporary, so it is flushed and closed at the end of its statement, and the file
// is complete on disk before the path is returned. A file already there under that name is
// overwritten.
std::filesystem::path WriteFile(const char* name, const std::string& content) {
  std::filesystem::path path = TestFolder() / name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

TEST(NSDataTest, ConstructorsAndCopiesOut) {
  struct Case {
    const char* name;
    // Held as a function so that the wrapper call runs inside the loop, under the trace that names
    // its case.
    std::function<Ref<MemoryBlock>()> result;
    std::vector<uint8_t> expected;
  };
  // A length of 0 takes the whole block, so this holds ten bytes. Some lambdas below capture it by
  // reference, so it has to outlive the table.
  Ref<NSData> ten = New<NSData>(Counting(10), 0);
  // The length argument picks how much is taken from 16 bytes: 0 gives all 16, 4 gives the first
  // four, and all bits set reads as -1 and again gives all. On the ten-byte data, a range may
  // start at 10 if it is empty, and a plain request for 12 bytes returns the ten followed by two
  // zeros.
  const std::vector<Case> cases = {
      {"no arguments", [] { return New<NSData>()->Data(uint64_t{0}); }, {}},
      {"16 bytes, length 0", [] { return New<NSData>(Counting(16), 0)->Data(uint64_t{16}); },
       BytesOf(Counting(16))},
      {"16 bytes, length 4", [] { return New<NSData>(Counting(16), 4)->Data(uint64_t{4}); }, {0, 1, 2, 3}},
      {"16 bytes, length -1 read as signed", [] { return New<NSData>(Counting(16), ~uint64_t{0})->Data(uint64_t{16}); },
       BytesOf(Counting(16))},
      {"range 2+3", [&] { return ten->Data(NSRange{2, 3}); }, {2, 3, 4}},
      {"range at the end", [&] { return ten->Data(NSRange{10, 0}); }, {}},
      {"length beyond the data", [&] { return ten->Data(uint64_t{12}); }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}},
      {"copy of another", [&] { return New<NSData>(ten)->Data(NSRange{8, 2}); }, {8, 9}},
      {"subdata", [&] { return ten->Subdata(NSRange{1, 2})->Data(uint64_t{2}); }, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BytesOf(c.result()), c.expected);
  }
  // The table cannot show these lengths by itself. Asking for 0 bytes gives an empty block
  // whatever the data holds, and asking for 4 bytes gives the same answer if all 16 were taken.
  EXPECT_EQ(New<NSData>()->Length(), 0);
  EXPECT_EQ(New<NSData>(Counting(16), 0)->Length(), 16);
  EXPECT_EQ(New<NSData>(Counting(16), 4)->Length(), 4);

  // The bytes were copied: the block may change afterwards.
  Ref<MemoryBlock> block = Counting(4);
  Ref<NSData> copied = New<NSData>(block, 0);
  block->SetByte(0, 99);
  EXPECT_EQ(BytesOf(copied)[0], 0);
  // The empty references are typed so that each picks its own constructor, the one taking a block
  // and the one copying other data.
  EXPECT_THROW(New<NSData>(Ref<MemoryBlock>(), 0), NilObjectException);
  EXPECT_THROW(New<NSData>(Ref<NSData>()), NilObjectException);
}

TEST(NSDataTest, LengthsAndRangesOutsideTheBytesAreRefused) {
  try {
    // Five bytes from a block of four are refused, although reading more than the data holds is
    // padded. The exception is caught by hand so that its text can be compared too; reaching the
    // line after the call means nothing was thrown.
    New<NSData>(Counting(4), 5);
    ADD_FAILURE();
  } catch (const OutOfBoundsException& e) {
    EXPECT_EQ(e.Message(), "Foundation.NSData.Constructor: length is larger than the buffer.");
  }
  Ref<NSData> ten = New<NSData>(Counting(10), 0);
  const uint64_t huge = std::numeric_limits<uint64_t>::max();
  // 8+3 ends at 11, one past the data, and 11+0 is empty but starts past the end. The last two
  // wrap in 64 bits: huge + 2 comes to 1 and 2 + (huge - 1) comes to 0, so a check that simply
  // compared the sum with the length would accept them.
  for (NSRange range : {NSRange{8, 3}, NSRange{11, 0}, NSRange{0, huge}, NSRange{huge, 2}, NSRange{2, huge - 1}}) {
    SCOPED_TRACE(std::to_string(range.location) + "+" + std::to_string(range.length));
    try {
      ten->Data(range);  // a huge block would be made first otherwise
      ADD_FAILURE();
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(e.Message(), "Foundation.NSData.Data: range is outside the data.");
    }
  }
  // Cocoa's own refusal passes through.
  EXPECT_THROW(objc::RunCatchingObjC([&] { ten->Subdata(NSRange{8, 3}); }), ObjCException);
}

TEST(NSDataTest, WrapReadsTheBlockInPlace) {
  // Wrapping Nil answers Nil, while the constructor taking a block raises.
  EXPECT_FALSE(NSData::Wrap(Nil));
  Ref<MemoryBlock> block = Counting(100);
  Ref<NSData> data = NSData::Wrap(block);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Length(), 100);
  // Written after wrapping. Reading 200 at offset 50, where a copy would still hold 50, shows that
  // both share one storage.
  block->SetByte(50, 200);
  EXPECT_EQ(data->Data(NSRange{50, 1})->Byte(0), 200);
  EXPECT_TRUE(IsKindOf(data->Operator_Convert(), "NSData"));
  // This copy is made after the write, so it holds the 200 as well and must compare equal.
  EXPECT_TRUE(data->IsEqual(New<NSData>(block, 0)));
  EXPECT_EQ(NSData::Wrap(New<MemoryBlock>(0))->Length(), 0);
  // The block's bytes never move.
  EXPECT_THROW(block->Constructor(10), RuntimeException);
}

TEST(NSDataTest, WrappedDataKeepsItsBlockAsLongAsCocoaHoldsIt) {
  // Watches the block without keeping it alive, so its expiry tells exactly when the last owner
  // let go.
  std::weak_ptr<MemoryBlock> weak;
  // Created outside the pool and owned by the test. Once the inner scope ends, the array is what
  // keeps the data alive.
  id array = Send<id>(Send<id>(NSClassFromString("NSMutableArray"), "alloc"), "init");
  {
    // Declared first in the scope, so it is drained last, after the block and its wrapper have
    // dropped their references. Without it, autoreleased references could keep the data alive past
    // the release of the array and the final expiry check would fail.
    objc::AutoreleasePool pool;
    Ref<MemoryBlock> block = Counting(8);
    block->SetByte(0, 42);
    weak = block.shared();
    Ref<NSData> data = NSData::Wrap(block);
    Send(array, "addObject:", data->Operator_Convert());
    // "copy" of such data is the same object, which must keep the bytes too.
    id copy = Send<id>(data->Operator_Convert(), "copy");
    Send(array, "addObject:", copy);
    // Balances the reference that "copy" handed to the caller, which leaves the array's own.
    Send(copy, "release");
  }
  ASSERT_FALSE(weak.expired());
  // Both entries must still read the 42 written earlier, at the very address of the block. That
  // rules out a copy of the bytes having been made on the way.
  for (objc::NSUInteger i = 0; i < 2; ++i) {
    id element = Send<id>(array, "objectAtIndex:", i);
    ASSERT_EQ(Send<objc::NSUInteger>(element, "length"), 8u);
    EXPECT_EQ(static_cast<const uint8_t*>(Send<const void*>(element, "bytes"))[0], 42);
    EXPECT_EQ(weak.lock()->Data(), Send<const void*>(element, "bytes"));
  }
  // Gives up the last references, so the block must be freed here; a surplus retain anywhere above
  // would leave the weak pointer alive.
  Send(array, "release");
  EXPECT_TRUE(weak.expired());
}

TEST(NSDataTest, FilesAndURLs) {
  std::filesystem::path empty = WriteFile("empty.bin", "");
  std::filesystem::path abc = WriteFile("abc.bin", "abc");
  std::filesystem::path folder = TestFolder() / "a-folder";
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    std::filesystem::path path;
    bool readable;
    std::string content;
  };
  for (const Case& c : {Case{"missing file", TestFolder() / "missing.bin", false, ""},
                        Case{"folder", folder, false, ""}, Case{"empty file", empty, true, ""},
                        Case{"readable file", abc, true, "abc"}}) {
    SCOPED_TRACE(c.name);
    Ref<NSData> fromURL = New<NSData>(FileURL(c.path));
    ASSERT_TRUE(fromURL);
    // An unreadable source still gives a wrapper, but one that holds a nil object. An empty file
    // differs from that: its object exists and has no bytes.
    EXPECT_EQ(fromURL->Operator_Convert() != nullptr, c.readable);
    if (c.readable) {
      std::vector<uint8_t> bytes = BytesOf(fromURL);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.content);
    }
  }
  Ref<NSData> fromPath = New<NSData>(Str(abc.c_str()));
  EXPECT_EQ(fromPath->Length(), 3);
  Ref<NSData> missing = New<NSData>(Str((TestFolder() / "missing.bin").c_str()));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->Operator_Convert(), nullptr);
  // The comparison with Nil looks at the reference and not at the object inside, so a failed read
  // has to be detected through Operator_Convert.
  EXPECT_FALSE(missing == Nil);
  EXPECT_EQ(New<NSData>(Str(folder.c_str()))->Operator_Convert(), nullptr);
  EXPECT_THROW(New<NSData>(Ref<NSURL>()), NilObjectException);
  EXPECT_THROW(New<NSData>(Ref<NSString>()), NilObjectException);

  // Writing.
  Ref<NSData> ten = New<NSData>(Counting(10), 0);
  // A Nil URL is answered with false; only the constructors above raise for it.
  EXPECT_FALSE(ten->WriteToURL(Nil, true));
  std::filesystem::path out = TestFolder() / "written.bin";
  EXPECT_TRUE(ten->WriteToURL(FileURL(out), true));
  EXPECT_EQ(std::filesystem::file_size(out), 10u);
  EXPECT_TRUE(New<NSData>(FileURL(out))->IsEqual(ten));
  // Writing does not create the missing parent folder, so it reports failure.
  EXPECT_FALSE(ten->WriteToURL(FileURL(TestFolder() / "no-such-folder" / "x.bin"), false));
}

TEST(NSDataTest, EqualityAndSearch) {
  Ref<NSData> ten = New<NSData>(Counting(10), 0);
  EXPECT_TRUE(ten->IsEqual(New<NSData>(Counting(10), 0)));
  EXPECT_FALSE(ten->IsEqual(New<NSData>(Counting(9), 0)));
  EXPECT_FALSE(ten->IsEqual(Nil));
  // GNUstep would call empty data equal to nil.
  EXPECT_FALSE(New<NSData>()->IsEqual(Blank<NSData>()));
  EXPECT_FALSE(Blank<NSData>()->IsEqual(ten));

  // The bytes searched for, {3, 4}, come from a separate object, so the match is by content. The
  // location counts from the start of the data.
  NSRange found = ten->RangeOfData(New<NSData>(Counting(10), 0)->Subdata(NSRange{3, 2}), 0, NSRange{0, 10});
  EXPECT_EQ(found.location, 3u);
  EXPECT_EQ(found.length, 2u);
  // The byte 2 does occur in the data, at offset 2, but the search covers only offsets 5 to 9 and
  // must not find it.
  NSRange none = ten->RangeOfData(New<NSData>(Counting(3), 0)->Subdata(NSRange{2, 1}), 0, NSRange{5, 5});
  EXPECT_EQ(none.location, objc::NSNotFound);
  ten->RangeOfData(Nil, 0, NSRange{0, 10});  // searched as empty data: Cocoa's answer
  EXPECT_TRUE(ten->Subdata(NSRange{0, 0}));
}

TEST(NSDataTest, NilReceiverRaises) {
  Ref<NSData> none;
  EXPECT_THROW(none->Length(), NilObjectException);
  EXPECT_THROW(none->Data(uint64_t{1}), NilObjectException);
}

}  // namespace
}  // namespace collections_test
