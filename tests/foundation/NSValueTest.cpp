// The value and number wrappers against real GNUstep boxes and numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/NSNumber.h"
#include "foundation/NSString.h"
#include "foundation/NSValue.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Messaging.h"

namespace {

using namespace Foundation;

// Checks the value and number wrappers by moving data through them and back: structures and
// scalars go in as typed arguments, raw pointers or memory blocks and are compared on the way out.
// BlockOf, Read and CopiedOut carry the bytes, and IsKindOf confirms that a native object really
// is a number. The tests also fix where bad input is stopped: malformed encodings and short
// buffers raise the wrapper's own exceptions, while types that Cocoa itself rejects surface as
// ObjCException. A Ref holding nothing raises on use, but a wrapper around nil answers with zeros
// and empty results.
bool IsKindOf(id object, const char* cls) {
  return objc::Send<objc::BOOL>(object, "isKindOfClass:", NSClassFromString(cls)) != objc::NO;
}

// The block is exactly sizeof(T) long, so the wrappers' size checks are met with no byte to spare.
template <class T>
Ref<MemoryBlock> BlockOf(const T& value) {
  Ref<MemoryBlock> block = New<MemoryBlock>(sizeof(T));
  std::memcpy(block->Data(), &value, sizeof(T));
  return block;
}

// Copies instead of casting the address, which keeps the read valid whatever the block's
// alignment. T must be trivially copyable, and the block must hold at least sizeof(T) bytes.
template <class T>
T Read(const Ref<MemoryBlock>& block) {
  T value;
  std::memcpy(&value, block->Data(), sizeof(T));
  return value;
}

// Compares representations, so it works for structures without operator==. It is stricter than a
// numeric comparison: 0.0 and -0.0 differ, and padding bytes would count too.
template <class T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// CopyInto writes exactly the structure: the bytes after it keep their guard.
template <class T>
T CopiedOut(const Ref<NSValue>& value) {
  constexpr std::size_t kGuard = 16;
  Ref<MemoryBlock> block = New<MemoryBlock>(sizeof(T) + kGuard);
  // Fills the whole block, including the part to be overwritten, so a copy that stops early leaves
  // 0xA5 bytes in the result and fails the caller's comparison. For an int32_t the block has 20
  // bytes: 0 to 3 take the value, 4 to 19 must keep the guard.
  for (std::size_t i = 0; i < block->Size(); ++i) block->SetByte(i, 0xA5);
  value->CopyInto(block);
  for (std::size_t i = sizeof(T); i < block->Size(); ++i) EXPECT_EQ(block->Byte(i), 0xA5) << "byte " << i;
  return Read<T>(block);
}

TEST(NSValueTest, StructuresRoundTrip) {
  const NSPoint point{1.5, -2};
  const NSSize size{3.25, 4};
  // The length exceeds the 32-bit maximum of 4294967295, so a copy that drops the upper half would
  // show.
  const NSRange range{7, 5000000000ULL};
  const NSRect rect{{1, 2}, {3, 4}};

  Ref<NSValue> p = NSValue::CreateWithPoint(point);
  Ref<NSValue> s = NSValue::CreateWithSize(size);
  Ref<NSValue> r = NSValue::CreateWithRange(range);
  Ref<NSValue> q = NSValue::CreateWithRect(rect);
  EXPECT_TRUE(SameBytes(p->NSPointValue(), point));
  EXPECT_TRUE(SameBytes(s->NSSizeValue(), size));
  EXPECT_TRUE(SameBytes(r->NSRangeValue(), range));
  EXPECT_TRUE(SameBytes(q->NSRectValue(), rect));

  // GNUstep's own getValue: copied 8 bytes of these.
  EXPECT_TRUE(SameBytes(CopiedOut<NSPoint>(p), point));
  EXPECT_TRUE(SameBytes(CopiedOut<NSSize>(s), size));
  EXPECT_TRUE(SameBytes(CopiedOut<NSRange>(r), range));
  EXPECT_TRUE(SameBytes(CopiedOut<NSRect>(q), rect));

  // The other way: a box made from the structure's bytes and its encoding.
  Ref<NSValue> fromBytes = NSValue::CreateWithBytes(BlockOf(rect), q->objCType());
  EXPECT_TRUE(SameBytes(CopiedOut<NSRect>(fromBytes), rect));
  EXPECT_TRUE(fromBytes->Equals(q));
  Ref<NSValue> rangeBytes = New<NSValue>(&range, r->objCType());
  EXPECT_TRUE(SameBytes(rangeBytes->NSRangeValue(), range));

  EXPECT_TRUE(NSValue::CreateWithPoint(point)->Equals(p));
  // Differs from the boxed point only in the sign of y, so equality must look at the second field
  // as well.
  EXPECT_FALSE(NSValue::CreateWithPoint({1.5, 2})->Equals(p));
  // Comparing with Nil raises instead of answering false.
  EXPECT_THROW(p->Equals(Nil), NilObjectException);
}

TEST(NSValueTest, BytesConstructorTakesPointerAndType) {
  int32_t x = 42;
  // Not the root's (id, bool) constructor.
  Ref<NSValue> v = New<NSValue>(&x, "i");
  EXPECT_EQ(v->objCType(), "i");
  EXPECT_EQ(CopiedOut<int32_t>(v), 42);
  const int64_t big = -5000000000LL;
  // The type may also come as a std::string, and the bytes through a pointer to const. The value
  // needs more than 32 bits.
  EXPECT_EQ(CopiedOut<int64_t>(New<NSValue>(&big, std::string("q"))), big);
  try {
    New<NSValue>(nullptr, "i");
    ADD_FAILURE() << "a null pointer was sent";
  } catch (const NilObjectException& e) {
    EXPECT_EQ(e.Message(), "Argument 'bytes' cannot be nil.");
  }
}

TEST(NSValueTest, BuffersMustHoldTheType) {
  struct Case {
    const char* type;
    std::size_t needed;
  };
  // The sizes follow the C layout of each encoding: two 8-byte integers make 16, three 2-byte
  // shorts make 6, and a char before a double makes 1 + 7 padding + 8 = 16. Adding up the members
  // without padding would give 9 for the last one and let short buffers through.
  for (const Case& c : {Case{"i", 4}, Case{"{_NSRange=QQ}", 16}, Case{"[3s]", 6}, Case{"{a=cd}", 16}}) {
    SCOPED_TRACE(c.type);
    // Exact size.
    Ref<NSValue> v = NSValue::CreateWithBytes(New<MemoryBlock>(c.needed), c.type);
    ASSERT_NE(v->Operator_Convert(), nullptr);
    v->CopyInto(New<MemoryBlock>(c.needed));
    // One byte short, and empty.
    for (std::size_t size : {c.needed - 1, std::size_t{0}}) {
      try {
        NSValue::CreateWithBytes(New<MemoryBlock>(size), c.type);
        ADD_FAILURE() << "CreateWithBytes accepted " << size;
      } catch (const OutOfBoundsException& e) {
        EXPECT_EQ(e.Message(), "Foundation.NSValue.CreateWithBytes: buffer is smaller than the type.");
      }
      Ref<MemoryBlock> out = New<MemoryBlock>(size);
      try {
        v->CopyInto(out);
        ADD_FAILURE() << "CopyInto accepted " << size;
      } catch (const OutOfBoundsException& e) {
        EXPECT_EQ(e.Message(), "Foundation.NSValue.CopyInto: buffer is smaller than the value.");
      }
    }
  }
  // The factory maps a Nil block to Nil, whereas CopyInto below raises, since it has nowhere to
  // write.
  EXPECT_FALSE(NSValue::CreateWithBytes(Nil, "i"));
  try {
    NSValue::CreateWithPoint({1, 2})->CopyInto(Nil);
    ADD_FAILURE();
  } catch (const NilObjectException& e) {
    EXPECT_EQ(e.Message(), "Argument 'buffer' cannot be nil.");
  }
}

TEST(NSValueTest, MalformedEncodingsAreRefusedBeforeCocoa) {
  // At 64 bytes the block is large enough that its size plays no part in these refusals; the
  // encoding alone must cause them.
  Ref<MemoryBlock> block = New<MemoryBlock>(64);
  int64_t x = 0;
  // GNUstep ends the process on the first five; a value's type takes no
  // qualifier, offset or second type.
  for (const char* type : {"[5", "{foo}", "(u)", "{?=b3b5}", "{a={b=i}", "ri", "Vi", "i4", "ii", "v", "", "@:"}) {
    SCOPED_TRACE(type);
    // The same encodings go through the constructors and factories of both classes, so none of the
    // four entry points may skip the check.
    EXPECT_THROW(New<NSValue>(&x, type), UnsupportedFormatException);
    EXPECT_THROW(NSValue::CreateWithBytes(block, type), UnsupportedFormatException);
    EXPECT_THROW(New<NSNumber>(block, type), UnsupportedFormatException);
    EXPECT_THROW(NSNumber::CreateWithBytes(block, type), UnsupportedFormatException);
  }
  try {
    NSValue::CreateWithBytes(block, "[5");
  } catch (const UnsupportedFormatException& e) {
    // The last period ends the sentence and is not part of the encoding, which is "[5".
    EXPECT_EQ(e.Message(), "Unsupported Objective-C type encoding: [5.");
  }
}

TEST(NSValueTest, WrapperAroundNil) {
  Ref<NSValue> v = Blank<NSValue>();
  EXPECT_TRUE(SameBytes(v->NSPointValue(), NSPoint{}));
  EXPECT_TRUE(SameBytes(v->NSSizeValue(), NSSize{}));
  EXPECT_TRUE(SameBytes(v->NSRangeValue(), NSRange{}));
  EXPECT_TRUE(SameBytes(v->NSRectValue(), NSRect{}));
  EXPECT_EQ(v->PtrValue(), nullptr);
  // Even a point of zeros is not equal to a wrapper around nil, although that wrapper reads as a
  // zero point above.
  EXPECT_FALSE(v->Equals(NSValue::CreateWithPoint({0, 0})));
  EXPECT_EQ(v->objCType(), "");
  Ref<MemoryBlock> block = New<MemoryBlock>(4);
  // A nonzero marker, so that a copy which cleared the buffer would be noticed.
  block->SetByte(0, 9);
  v->CopyInto(block);  // a message to nil writes nothing
  EXPECT_EQ(block->Byte(0), 9);
  // The wrapper exists even though its native object does not, so it does not compare equal to
  // Nil.
  EXPECT_FALSE(v == Nil);
}

TEST(NSValueTest, NilReceiverRaises) {
  // This Ref holds no wrapper at all, unlike the one in the test before, so a call through it
  // raises before any message is sent.
  Ref<NSValue> none;
  EXPECT_THROW(none->NSPointValue(), NilObjectException);
  EXPECT_THROW(none->objCType(), NilObjectException);
  Ref<NSNumber> number;
  EXPECT_THROW(number->Int32Value(), NilObjectException);
}

// Numbers.

struct WidthCase {
  const char* name;
  // Both ways of making the number are deferred, so they run inside the loop under the trace that
  // names the case.
  std::function<Ref<NSNumber>()> constructor;
  std::function<Ref<NSNumber>()> factory;
  // Runs once per way of making the number, so the constructor and the factory must meet the same
  // expectations.
  std::function<void(const Ref<NSNumber>&)> check;
};

TEST(NSNumberTest, WidthsThroughConstructorsAndFactories) {
  // The braced types select the constructor overload by width; a plain literal would pick the one
  // for int or its own type. Values sit at the limits of their width where sign or truncation
  // errors show. In "Int64 low bits" 4294967303 is 2^32 + 7, so reading it as 32 bits leaves 7.
  const std::vector<WidthCase> cases = {
      {"Int32 -1", [] { return New<NSNumber>(int32_t{-1}); }, [] { return NSNumber::CreateWithInt32(-1); },
       [](const Ref<NSNumber>& n) {
         EXPECT_EQ(n->Int32Value(), -1);
         EXPECT_EQ(n->Int64Value(), -1);
         EXPECT_EQ(n->IntegerValue(), -1);
       }},
      {"UInt32 max", [] { return New<NSNumber>(uint32_t{4294967295U}); },
       [] { return NSNumber::CreateWithUInt32(4294967295U); },
       [](const Ref<NSNumber>& n) {
         EXPECT_EQ(n->UInt32Value(), 4294967295U);
         // Widening must keep the unsigned meaning: a signed reading of the same 32 bits would
         // give -1.
         EXPECT_EQ(n->Int64Value(), 4294967295LL);
       }},
      {"Integer 5e9", [] { return New<NSNumber>(int64_t{5000000000LL}); },
       [] { return NSNumber::CreateWithInteger(5000000000LL); },
       [](const Ref<NSNumber>& n) {
         EXPECT_EQ(n->IntegerValue(), 5000000000LL);
         EXPECT_EQ(n->Int64Value(), 5000000000LL);
       }},
      {"Int64 low bits", [] { return New<NSNumber>(int64_t{4294967303LL}); },
       [] { return NSNumber::CreateWithInt64(4294967303LL); },
       [](const Ref<NSNumber>& n) { EXPECT_EQ(n->Int32Value(), 7); }},
      {"Int8 min", [] { return New<NSNumber>(int8_t{-128}); }, [] { return NSNumber::CreateWithInt8(-128); },
       [](const Ref<NSNumber>& n) {
         EXPECT_EQ(n->Int8Value(), -128);
         // Here the sign must survive widening: the same byte taken as unsigned would read 128.
         EXPECT_EQ(n->Int64Value(), -128);
       }},
      {"Int16 min", [] { return New<NSNumber>(int16_t{-32768}); }, [] { return NSNumber::CreateWithInt16(-32768); },
       [](const Ref<NSNumber>& n) {
         EXPECT_EQ(n->Int16Value(), -32768);
         EXPECT_EQ(n->Int64Value(), -32768);
       }},
      {"UInt8 max", [] { return New<NSNumber>(uint8_t{255}); }, [] { return NSNumber::CreateWithUInt8(255); },
       [](const Ref<NSNumber>& n) {
         EXPECT_EQ(n->UInt8Value(), 255);
         EXPECT_EQ(n->Int64Value(), 255);
       }},
      {"UInt16 max", [] { return New<NSNumber>(uint16_t{65535}); }, [] { return NSNumber::CreateWithUInt16(65535); },
       [](const Ref<NSNumber>& n) {
         EXPECT_EQ(n->UInt16Value(), 65535);
         EXPECT_EQ(n->Int64Value(), 65535);
       }},
      {"UInt64 max", [] { return New<NSNumber>(std::numeric_limits<uint64_t>::max()); },
       [] { return NSNumber::CreateWithUInt64(std::numeric_limits<uint64_t>::max()); },
       [](const Ref<NSNumber>& n) { EXPECT_EQ(n->UInt64Value(), std::numeric_limits<uint64_t>::max()); }},
      {"Boolean", [] { return New<NSNumber>(true); }, [] { return NSNumber::CreateWithBoolean(true); },
       [](const Ref<NSNumber>& n) {
         EXPECT_TRUE(n->BooleanValue());
         EXPECT_EQ(n->Int64Value(), 1);
       }},
      {"Single", [] { return New<NSNumber>(1.5f); }, [] { return NSNumber::CreateWithSingle(1.5f); },
       [](const Ref<NSNumber>& n) {
         EXPECT_EQ(n->SingleValue(), 1.5f);
         EXPECT_EQ(n->DoubleValue(), 1.5);
       }},
      {"Double", [] { return New<NSNumber>(-2.25); }, [] { return NSNumber::CreateWithDouble(-2.25); },
       [](const Ref<NSNumber>& n) {
         EXPECT_EQ(n->DoubleValue(), -2.25);
         // Conversion to an integer cuts toward zero, so -2.25 gives -2 and not -3.
         EXPECT_EQ(n->Int64Value(), -2);
       }},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& make : {c.constructor, c.factory}) {
      Ref<NSNumber> n = make();
      ASSERT_TRUE(n);
      // Fatal, because the checks that follow send number messages, which an object of another
      // class might not understand.
      ASSERT_TRUE(IsKindOf(n->Operator_Convert(), "NSNumber"));
      c.check(n);
    }
  }
}

TEST(NSNumberTest, NumbersFromBytes) {
  const int32_t minus7 = -7;
  const double half = 2.5;
  const int64_t big = 5000000000LL;
  for (bool factory : {false, true}) {
    SCOPED_TRACE(factory ? "CreateWithBytes" : "constructor");
    // Lets one set of expectations cover both entry points, with the loop variable choosing
    // between factory and constructor.
    auto make = [&](const Ref<MemoryBlock>& block, const char* type) {
      return factory ? NSNumber::CreateWithBytes(block, type) : New<NSNumber>(block, type);
    };
    Ref<NSNumber> a = make(BlockOf(minus7), "i");
    Ref<NSNumber> b = make(BlockOf(half), "d");
    Ref<NSNumber> c = make(BlockOf(big), "q");
    ASSERT_TRUE(IsKindOf(a->Operator_Convert(), "NSNumber"));
    EXPECT_EQ(a->Int32Value(), -7);
    EXPECT_EQ(b->DoubleValue(), 2.5);
    EXPECT_EQ(c->Int64Value(), big);
    EXPECT_EQ(String(*c->NSStringValue()), "5000000000");
  }
  // GNUstep makes numbers of scalar types only.
  EXPECT_THROW(objc::RunCatchingObjC([&] { New<NSNumber>(BlockOf(true), "B"); }), ObjCException);
  // Nor of a type without bytes, over an empty block (a null address).
  for (const char* type : {"{e=}", "[0d]"}) {
    SCOPED_TRACE(type);
    // These encodings are well formed and need 0 bytes, so the wrapper's own checks let them pass
    // and the refusal comes from Cocoa. RunCatchingObjC turns the Objective-C exception into the
    // ObjCException expected here.
    EXPECT_THROW(objc::RunCatchingObjC([&] { New<NSNumber>(New<MemoryBlock>(0), type); }), ObjCException);
    EXPECT_THROW(objc::RunCatchingObjC([&] { NSNumber::CreateWithBytes(New<MemoryBlock>(0), type); }), ObjCException);
    // The plain value factory does not raise on the same input; it returns a live wrapper around
    // nil.
    Ref<NSValue> none = NSValue::CreateWithBytes(New<MemoryBlock>(0), type);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Operator_Convert(), nullptr);
  }
  // A missing block raises in the constructor, which has to produce an object, while the factory
  // below can answer Nil.
  EXPECT_THROW(New<NSNumber>(Ref<MemoryBlock>(), "i"), NilObjectException);
  EXPECT_FALSE(NSNumber::CreateWithBytes(Nil, "i"));
}

TEST(NSNumberTest, ShortBuffersAreRefused) {
  // "q" needs 8 bytes, so 7 is one short and 0 is the empty block. Each message names the entry
  // point that refused, which is why the constructor and the factory are caught separately.
  for (std::size_t size : {std::size_t{7}, std::size_t{0}}) {
    Ref<MemoryBlock> block = New<MemoryBlock>(size);
    try {
      New<NSNumber>(block, "q");
      ADD_FAILURE();
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(e.Message(), "Foundation.NSNumber.Constructor: buffer is smaller than the type.");
    }
    try {
      NSNumber::CreateWithBytes(block, "q");
      ADD_FAILURE();
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(e.Message(), "Foundation.NSNumber.CreateWithBytes: buffer is smaller than the type.");
    }
  }
}

TEST(NSNumberTest, Comparisons) {
  Ref<NSNumber> one = NSNumber::CreateWithInt32(1), two = New<NSNumber>(int64_t{2});
  // Made from a double while "one" comes from an int32_t, so equality between them has to go by
  // numeric value and not by stored type.
  Ref<NSNumber> anotherOne = New<NSNumber>(1.0);
  Ref<NSNumber> aroundNil = Blank<NSNumber>();
  struct Case {
    const char* name;
    Ref<NSNumber> left, right;
    NSComparisonResult expected;
  };
  // Any number ranks above both Nil and a wrapper around nil. With the roles reversed the answer
  // is NSOrderedSame, since a message to nil returns 0; Compare is therefore not symmetric here,
  // and "same" does not prove equality when the receiver wraps nil.
  const std::vector<Case> cases = {
      {"1 against 2", one, two, NSComparisonResult::NSOrderedAscending},
      {"2 against 1", two, one, NSComparisonResult::NSOrderedDescending},
      {"equal numbers", one, anotherOne, NSComparisonResult::NSOrderedSame},
      {"Nil", one, Nil, NSComparisonResult::NSOrderedDescending},
      {"around nil", one, aroundNil, NSComparisonResult::NSOrderedDescending},
      {"receiver around nil", aroundNil, one, NSComparisonResult::NSOrderedSame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.left->Compare(c.right), c.expected);
    // The operator form must return the same ordering as a plain integer, since the comparison
    // operators below need the same order.
    EXPECT_EQ(c.left->Operator_Compare(c.right), static_cast<int64_t>(c.expected));
  }
  EXPECT_TRUE(one < two);
  EXPECT_TRUE(one == anotherOne);
  EXPECT_FALSE(one == Nil);
  // A wrapper around nil is still an object, so it differs from Nil even though its native pointer
  // is null.
  EXPECT_FALSE(aroundNil == Nil);
}

TEST(NSNumberTest, TextResults) {
  Ref<NSNumber> n = NSNumber::CreateWithInt32(42);
  EXPECT_EQ(String(*n->NSStringValue()), "42");
  // The overload with an argument returns a string wrapper, which has to be dereferenced, while
  // the one without arguments below returns the text itself.
  EXPECT_EQ(String(*n->Description(Nil)), "42");
  EXPECT_EQ(n->Description(), "42");
  Ref<NSNumber> aroundNil = Blank<NSNumber>();
  // Text results of a wrapper around nil are themselves wrappers around nil, not Nil, so a caller
  // can dereference them without an exception.
  for (const Ref<NSString>& s : {aroundNil->NSStringValue(), aroundNil->Description(Nil)}) {
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Operator_Convert(), nullptr);
  }
  EXPECT_EQ(aroundNil->Int64Value(), 0);
  EXPECT_EQ(aroundNil->DoubleValue(), 0.0);
  EXPECT_FALSE(aroundNil->BooleanValue());
}

}  // namespace
