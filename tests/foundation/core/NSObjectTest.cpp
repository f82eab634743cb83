// The wrapper root against the real GNUstep runtime.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/NSArray.h"
#include "foundation/NSData.h"
#include "foundation/NSDate.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSMethodSignature.h"
#include "foundation/NSMutableIndexSet.h"
#include "foundation/NSNumber.h"
#include "foundation/NSString.h"
#include "foundation/core/NSObject.h"
#include "foundation/core/ObjectMap.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Runtime.h"
#include "tests/foundation/core/CountingClass.h"

namespace Foundation {
// Forwards to static members of NSObject so that the tests below reach them through one type. It
// adds no logic of its own.
struct NSObjectProbe {
  static String HexPtr(const void* p) { return NSObject::HexPtr(p); }
  // Tests compare this with a baseline taken at their start, because wrappers from elsewhere may
  // already be in the map.
  static std::size_t MapCount() { return NSObject::ObjectMap().Count(); }
  static bool ClassResponds(Class cls, const Ref<NSString>& name) {
    return NSObject::ClassRespondsToSelector(cls, name);
  }
};
}  // namespace Foundation

namespace {

using namespace Foundation;
using objc::Send;
using testing_objc::Seen;

// Wrappers whose C++ names name the Cocoa class they want.
class LumetraCountingObject : public NSObject {};
// No Cocoa class has this name until ObjCClassLooksAgainUntilTheClassExists registers one.
// Registration lasts for the process, so no earlier test may do it.
class LumetraLateClass : public NSObject {};

class NSObjectTest : public ::testing::Test {
 protected:
  // The class is registered first, since a wrapper can only find it by name afterwards. The
  // counters are shared by the whole process, so they are cleared before each test.
  void SetUp() override {
    testing_objc::CountingClass();
    testing_objc::Reset();
  }
};

// With owned false the wrapper retains on construction and releases on destruction, which leaves
// the caller's own reference in place. With owned true it takes over the caller's reference, so it
// retains nothing and its release is the last one.
TEST_F(NSObjectTest, OwnershipOfTheTwoConstructors) {
  struct Case {
    bool owned;
    int retains_on_construction;
    int releases_on_destruction;
  };
  for (const Case& c : {Case{false, 1, 1}, Case{true, 0, 1}}) {
    SCOPED_TRACE(c.owned);
    id object = testing_objc::NewCountingObject();
    // Clears the alloc that made the object, so that the counts below belong to the wrapper alone.
    testing_objc::Reset();
    {
      Ref<NSObject> w = New<NSObject>(object, c.owned);
      EXPECT_EQ(Seen().retain, c.retains_on_construction);
      EXPECT_EQ(Seen().release, 0);
      EXPECT_EQ(w->Operator_Convert(), object);
    }
    EXPECT_EQ(Seen().release, c.releases_on_destruction);
    // The test still holds the +1 from NewCountingObject here and must give it up itself. In both
    // cases the object is then freed exactly once.
    if (!c.owned) {
      EXPECT_EQ(Seen().dealloc, 0);
      Send(object, "release");
    }
    EXPECT_EQ(Seen().dealloc, 1);
  }
}

// The wrapper allocates the Cocoa object itself and owns that reference, so there is one alloc, no
// retain, and one release that frees the object. The new wrapper is also entered in the object
// map, where Get finds it.
TEST_F(NSObjectTest, ConstructorWithoutArgumentsAllocsAndAdoptsItsOwnClass) {
  {
    auto w = New<LumetraCountingObject>();
    EXPECT_EQ(Seen().alloc, 1);
    EXPECT_EQ(Seen().retain, 0);
    EXPECT_EQ(testing_objc::ClassNameOf(w->Operator_Convert()), "LumetraCountingObject");
    EXPECT_EQ(NSObject::Get(w->Operator_Convert()).get(), w.get());
  }
  EXPECT_EQ(Seen().release, 1);
  EXPECT_EQ(Seen().dealloc, 1);
}

// These calls change the object's count without changing what the wrapper owns. The count goes
// from 1 to 2 and back to 1, then the second Retain is undone when the pool ends, and the wrapper
// still holds its single reference.
TEST_F(NSObjectTest, RetainReleaseAndAutoreleaseAreTheCallersToBalance) {
  id object = testing_objc::NewCountingObject();
  auto w = New<NSObject>(object, true);
  w->Retain();
  EXPECT_EQ(testing_objc::RetainCount(object), 2u);
  w->Release();
  {
    // The pool must close before the final count is read, because the autoreleased reference is
    // dropped only then.
    objc::AutoreleasePool pool;
    w->Retain();
    w->Autorelease();
  }
  EXPECT_EQ(testing_objc::RetainCount(object), 1u);
  EXPECT_EQ(w->Operator_Convert(), object);
}

// The map holds one wrapper per object pointer, and a newer wrapper replaces the entry. A wrapper
// that goes away may remove the entry only if it is still the one named there; otherwise
// destroying the earlier one would hide the later one.
TEST_F(NSObjectTest, ObjectMapNamesTheLatestWrapperOnly) {
  id object = testing_objc::NewCountingObject();
  const std::size_t baseline = NSObjectProbe::MapCount();
  // Earlier destroyed first: the entry stays with the later one.
  {
    auto earlier = New<NSObject>(object, false);
    auto later = New<NSObject>(object, false);
    EXPECT_EQ(NSObject::Get(object).get(), later.get());
    earlier.reset();
    EXPECT_EQ(NSObject::Get(object).get(), later.get());
    later.reset();
    EXPECT_EQ(NSObject::Get(object), Nil);
  }
  // Later destroyed first: Nil while the earlier one lives.
  {
    auto earlier = New<NSObject>(object, false);
    auto later = New<NSObject>(object, false);
    // Removing the later wrapper does not bring the earlier one back into the map, although that
    // one still holds the object.
    later.reset();
    EXPECT_EQ(NSObject::Get(object), Nil);
    EXPECT_EQ(earlier->Operator_Convert(), object);
  }
  EXPECT_EQ(NSObjectProbe::MapCount(), baseline);
  Send(object, "release");
  EXPECT_EQ(Seen().dealloc, 1);
}

// Exercises growth and removal in the map with 3000 live entries. Each wrapper adopts its object,
// so dropping a wrapper also frees the object, and the dealloc count must reach 3000.
TEST_F(NSObjectTest, ObjectMapShrinksBackWhenManyWrappersGo) {
  const std::size_t baseline = NSObjectProbe::MapCount();
  std::vector<id> objects;
  std::vector<Ref<NSObject>> wrappers;
  for (int i = 0; i < 3000; ++i) {
    objects.push_back(testing_objc::NewCountingObject());
    wrappers.push_back(New<NSObject>(objects.back(), true));
  }
  EXPECT_EQ(NSObjectProbe::MapCount(), baseline + 3000);
  // Remove every other wrapper, then check the rest are all still found.
  for (std::size_t i = 0; i < wrappers.size(); i += 2) wrappers[i].reset();
  // Only odd indexes are looked up. The objects at even indexes were freed with their wrappers, so
  // those pointers in the list are no longer valid.
  for (std::size_t i = 1; i < wrappers.size(); i += 2)
    ASSERT_EQ(NSObject::Get(objects[i]).get(), wrappers[i].get()) << i;
  wrappers.clear();
  EXPECT_EQ(NSObjectProbe::MapCount(), baseline);
  EXPECT_EQ(Seen().dealloc, 3000);
}

// Get only looks up and does not make a wrapper: a live object that nobody has wrapped answers
// Nil, just as a null pointer does.
TEST_F(NSObjectTest, GetOfNilAndOfUnknownPointers) {
  EXPECT_EQ(NSObject::Get(nullptr), Nil);
  id object = testing_objc::NewCountingObject();
  EXPECT_EQ(NSObject::Get(object), Nil);
  Send(object, "release");
}

// A wrapper around nil is a real wrapper and differs from Nil, but it has no entry in the map. Its
// methods answer empty, false or null instead of raising, unlike calls through an empty Ref.
TEST_F(NSObjectTest, WrapperAroundNil) {
  const std::size_t baseline = NSObjectProbe::MapCount();
  auto w = New<NSObject>(nullptr, false);
  EXPECT_NE(w, Nil);
  EXPECT_EQ(w->Operator_Convert(), nullptr);
  EXPECT_EQ(NSObjectProbe::MapCount(), baseline);
  EXPECT_EQ(w->Description().ToUTF8(), "");
  EXPECT_FALSE(w->RespondsToSelector(Convert<NSString>(String("description"))));
  EXPECT_EQ(w->ClassObjectID(), nullptr);
}

// Two wrappers around one object are equal, and different objects are not. Here a1 adopts the
// reference to a while a2 retains its own, so both may be destroyed in either order.
TEST_F(NSObjectTest, ComparisonIsObjectIdentity) {
  id a = testing_objc::NewCountingObject();
  id b = testing_objc::NewCountingObject();
  auto a1 = New<NSObject>(a, true);
  auto a2 = New<NSObject>(a, false);
  auto b1 = New<NSObject>(b, true);
  EXPECT_EQ(a1->Operator_Compare(a2), 0);
  EXPECT_TRUE(a1 == a2);
  EXPECT_TRUE(a1 != b1);
  EXPECT_EQ(a1->Operator_Compare(Nil), 1);
  // Order follows the addresses of the wrapped objects, which change from run to run, so the
  // expected answer is computed from a and b.
  EXPECT_EQ(a < b, a1 < b1);
  Ref<NSObject> none;
  EXPECT_TRUE(none == Nil);
  EXPECT_TRUE(Nil != a1);
}

// A call through an empty Ref throws in C++ before any Cocoa message is sent. The same holds for
// the property list interface, and its exception has an empty message.
TEST_F(NSObjectTest, NilReceiverRaisesBeforeSending) {
  Ref<NSObject> none;
  EXPECT_THROW(none->Retain(), NilObjectException);
  EXPECT_THROW(none->Description(), NilObjectException);
  Ref<NSPropertyList> list;
  try {
    list->Operator_Convert();
    FAIL();
  } catch (const NilObjectException& e) {
    EXPECT_EQ(e.Message(), "");
  }
}

// A failed class lookup is not remembered: each call asks again until the class exists, and only a
// found class is kept. Without this, a class registered late would stay invisible to a wrapper
// that had asked too early.
TEST_F(NSObjectTest, ObjCClassLooksAgainUntilTheClassExists) {
  auto w = Blank<LumetraLateClass>();
  int asked = 0;
  // The handler counts lookups and answers String(), which leaves the class to be found by the
  // wrapper's C++ name.
  w->ObjCClassName.AddHandler([&](NSObject&) {
    ++asked;
    return String();
  });
  EXPECT_EQ(w->ObjCClass(), nullptr);
  EXPECT_EQ(w->ObjCClass(), nullptr);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(w->Allocate(), nullptr);
  // With no class to allocate from, the constructor still gives a wrapper, around nil. This one
  // has no handler, so it does not change asked.
  auto never = New<LumetraLateClass>();
  EXPECT_NE(never, Nil);
  EXPECT_EQ(never->Operator_Convert(), nullptr);

  Class late = testing_objc::RegisterClass("LumetraLateClass");
  EXPECT_EQ(w->ObjCClass(), late);
  EXPECT_EQ(w->ObjCClass(), late);
  EXPECT_EQ(asked, 4);  // twice, Allocate, then found once and kept
}

// A name given by the handler wins over the wrapper's C++ name. The NSString wrapper has no
// handler and finds its class by its own name.
TEST_F(NSObjectTest, ObjCClassNameHandlerNamesTheClass) {
  auto w = Blank<NSObject>();
  w->ObjCClassName.AddHandler([](NSObject&) { return String("LumetraCountingObject"); });
  EXPECT_EQ(w->ObjCClass(), testing_objc::CountingClass());
  EXPECT_EQ(Blank<NSString>()->ObjCClass(), NSClassFromString("NSString"));
}

// NSPropertyListValue must pick the wrapper type from the object's real class. Mutable strings,
// arrays and dictionaries must come back as the plain NSString, NSArray and NSDictionary wrappers.
TEST_F(NSObjectTest, PropertyListValueOfRealObjects) {
  Class cls_string = NSClassFromString("NSString");
  struct Case {
    const char* what;
    id object;
    bool (*is_expected)(const Ref<NSPropertyList>&);
  };
  auto str = Send<id>(Send<id>(cls_string, "alloc"), "initWithUTF8String:", "text");
  auto mstr = Send<id>(Send<id>(NSClassFromString("NSMutableString"), "alloc"), "initWithUTF8String:", "m");
  auto num = Send<id>(Send<id>(NSClassFromString("NSNumber"), "alloc"), "initWithDouble:", 2.5);
  auto date = Send<id>(Send<id>(NSClassFromString("NSDate"), "alloc"), "initWithTimeIntervalSinceReferenceDate:", 5.0);
  auto data = Send<id>(Send<id>(NSClassFromString("NSData"), "alloc"), "initWithBytes:length:",
                       static_cast<const void*>("ab"), objc::NSUInteger{2});
  std::vector<Case> cases = {
      {"string", str, [](const Ref<NSPropertyList>& p) { return Cast<NSString>(p) != Nil; }},
      {"mutable string", mstr, [](const Ref<NSPropertyList>& p) { return Cast<NSString>(p) != Nil; }},
      {"number", num, [](const Ref<NSPropertyList>& p) { return bool(Cast<NSNumber>(p)); }},
      {"date", date, [](const Ref<NSPropertyList>& p) { return bool(Cast<NSDate>(p)); }},
      {"data", data, [](const Ref<NSPropertyList>& p) { return bool(Cast<NSData>(p)); }},
  };
  auto array = Send<id>(Send<id>(NSClassFromString("NSMutableArray"), "alloc"), "init");
  auto dict = Send<id>(Send<id>(NSClassFromString("NSMutableDictionary"), "alloc"), "init");
  cases.push_back({"mutable array", array, [](const Ref<NSPropertyList>& p) { return bool(Cast<NSArray>(p)); }});
  cases.push_back({"mutable dictionary", dict,
                   [](const Ref<NSPropertyList>& p) { return bool(Cast<NSDictionary>(p)); }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = New<NSObject>(c.object, true);
    // The count is compared with its value beforehand, not with a fixed number. The result wraps
    // the same object and holds exactly one more reference, which goes when it is reset.
    const auto before = testing_objc::RetainCount(c.object);
    Ref<NSPropertyList> value = w->NSPropertyListValue();
    EXPECT_TRUE(c.is_expected(value));
    EXPECT_EQ(value->Operator_Convert(), c.object);
    EXPECT_EQ(testing_objc::RetainCount(c.object), before + 1);
    value.reset();
    EXPECT_EQ(testing_objc::RetainCount(c.object), before);
  }
  // An object of another class and a nil object are both refused with the same exception, so
  // callers never receive a wrapper of the wrong type.
  auto other = New<NSObject>(testing_objc::NewCountingObject(), true);
  EXPECT_THROW(other->NSPropertyListValue(), TypeMismatchException);
  EXPECT_THROW(New<NSObject>(nullptr, false)->NSPropertyListValue(), TypeMismatchException);
}

// The text is upper case and padded with zeros to sixteen digits: 0xABCDEF has six digits and gets
// ten zeros in front. The last case fills all sixteen only where pointers have 64 bits.
TEST_F(NSObjectTest, HexPtrIsSixteenDigits) {
  struct Case {
    std::uintptr_t value;
    const char* text;
  };
  for (const Case& c : {Case{0, "0000000000000000"}, Case{0x1, "0000000000000001"},
                        Case{0xABCDEF, "0000000000ABCDEF"}, Case{~std::uintptr_t{0}, "FFFFFFFFFFFFFFFF"}})
    EXPECT_EQ(NSObjectProbe::HexPtr(reinterpret_cast<const void*>(c.value)).ToUTF8(), c.text);
}

// A name can be nil in two ways, as an empty Ref or as a wrapper around nil, and both must act
// alike. The class query answers false without a message, the instance query sends the nil
// selector, and the main-thread call throws.
TEST_F(NSObjectTest, SelectorsByNameWithNilNames) {
  auto w = New<NSObject>(testing_objc::NewCountingObject(), true);
  const Ref<NSString> nil_names[] = {Ref<NSString>(), New<NSString>(nullptr, false)};
  for (const Ref<NSString>& name : nil_names) {
    testing_objc::Reset();
    EXPECT_FALSE(NSObjectProbe::ClassResponds(testing_objc::CountingClass(), name));
    EXPECT_EQ(Seen().classRespondsToSelector, 0);

    // The nil selector is sent; Cocoa answers for it.
    EXPECT_FALSE(w->RespondsToSelector(name));
    EXPECT_EQ(Seen().respondsToSelector, 1);
    EXPECT_TRUE(Seen().lastSelectorWasNil);

    EXPECT_THROW(w->PerformSelectorOnMainThread(name, w, false), NilObjectException);
    EXPECT_EQ(Seen().performOnMainThread, 0);
  }
  auto name = Convert<NSString>(String("description"));
  EXPECT_TRUE(NSObjectProbe::ClassResponds(testing_objc::CountingClass(), name));
  EXPECT_EQ(Seen().classRespondsToSelector, 1);
  EXPECT_TRUE(w->RespondsToSelector(name));
  EXPECT_FALSE(w->RespondsToSelector(Convert<NSString>(String("noSuchMessage:"))));

  testing_objc::Reset();
  try {
    // The argument object is required as well: an empty Ref throws although the selector is good.
    // The count of 1 after the next call shows that nothing was sent here.
    w->PerformSelectorOnMainThread(name, Ref<NSObject>(), true);
    FAIL();
  } catch (const NilObjectException& e) {
    EXPECT_EQ(e.Message(), "");
  }
  w->PerformSelectorOnMainThread(name, w, true);
  EXPECT_EQ(Seen().performOnMainThread, 1);
}

// Uses a real array because the counting class only counts this message and does not perform it.
// The test must itself run on the main thread for the call to happen at once.
TEST_F(NSObjectTest, PerformSelectorOnMainThreadRunsTheRealMethod) {
  // On the main thread, waiting, Cocoa performs it before answering.
  auto list = New<NSObject>(Send<id>(Send<id>(NSClassFromString("NSMutableArray"), "alloc"), "init"), true);
  auto element = Convert<NSString>(String("element"));
  list->PerformSelectorOnMainThread(Convert<NSString>(String("addObject:")), element, true);
  EXPECT_EQ(Send<objc::NSUInteger>(list->Operator_Convert(), "count"), 1u);
  EXPECT_EQ(Send<id>(list->Operator_Convert(), "lastObject"), element->Operator_Convert());
}

// False must travel as a number object holding false. Were it sent as nil, boolValue would still
// read as false, so the class name is checked too.
TEST_F(NSObjectTest, SetValueForKeySendsANumberForEitherBoolean) {
  auto w = New<NSObject>(testing_objc::NewCountingObject(), true);
  for (bool value : {false, true}) {
    w->setValueForKey(value, "enabled");
    EXPECT_NE(Seen().lastValueClass, "");  // never the nil object
    EXPECT_EQ(Seen().lastValueBool, value);
    EXPECT_EQ(Seen().lastKey, "enabled");
  }
  EXPECT_EQ(Seen().setValueForKey, 2);
}

// These methods answer a wrapper even when Cocoa answers nil, so callers must test the wrapped
// pointer; comparing the result with Nil does not reveal a missing value.
TEST_F(NSObjectTest, MadeFirstResultsWrapNilRatherThanBeingNil) {
  auto w = New<NSObject>(Send<id>(Send<id>(NSClassFromString("NSMutableDictionary"), "alloc"), "init"), true);
  auto missing = w->ValueForKey("absent");
  ASSERT_NE(missing, Nil);
  EXPECT_EQ(missing->Operator_Convert(), nullptr);

  auto sig = w->MethodSignatureForSelector(objc::Selector("noSuchMessage:"));
  ASSERT_NE(sig, Nil);
  EXPECT_EQ(sig->Operator_Convert(), nullptr);
  auto real = w->MethodSignatureForSelector(objc::Selector("count"));
  EXPECT_NE(real->Operator_Convert(), nullptr);

  // The converted strings are temporaries that last until the end of this statement. The
  // dictionary keeps its own references, so the value can still be read below.
  Send(w->Operator_Convert(), "setObject:forKey:", Convert<NSString>(String("v"))->Operator_Convert(),
       Convert<NSString>(String("k"))->Operator_Convert());
  auto found = w->ValueForKey("k");
  // The result is wrapped again as an NSString to read its text. Passing false makes this second
  // wrapper retain the object, so each wrapper releases its own reference.
  EXPECT_EQ(String(*Cast<NSString>(New<NSString>(found->Operator_Convert(), false))).ToUTF8(), "v");
}

// The unknown key makes Cocoa raise inside ValueForKey. The exception must unwind the C++ frames,
// running Guard's destructor, before RunCatchingObjC turns it into an ObjCException whose message
// contains the Cocoa name.
TEST_F(NSObjectTest, ObjectiveCExceptionsPassThroughWrappers) {
  auto w = New<NSObject>(testing_objc::NewCountingObject(), true);
  bool unwound = false;
  struct Guard {
    bool& flag;
    ~Guard() { flag = true; }
  };
  try {
    objc::RunCatchingObjC([&] {
      Guard guard{unwound};
      w->ValueForKey("noSuchKey");
    });
    FAIL();
  } catch (const ObjCException& e) {
    EXPECT_NE(e.Message().find("NSUnknownKeyException"), std::string::npos) << e.Message();
  }
  EXPECT_TRUE(unwound);
}

TEST_F(NSObjectTest, SmallWrappers) {
  auto yes = NSNumber::CreateWithBoolean(true);
  ASSERT_NE(yes, Nil);
  EXPECT_NE(Send<objc::BOOL>(yes->Operator_Convert(), "boolValue"), objc::NO);

  auto data = New<NSData>();
  ASSERT_NE(data->Operator_Convert(), nullptr);
  EXPECT_EQ(Send<objc::NSUInteger>(data->Operator_Convert(), "length"), 0u);

  auto set = New<NSMutableIndexSet>();
  set->Add(7);
  set->Add(7);
  // Checks that an index is not cut to 32 bits, which would turn this one into 0. The count would
  // be 2 either way, so containsIndex: is asked as well.
  set->Add(1ull << 40);
  EXPECT_EQ(Send<objc::NSUInteger>(set->Operator_Convert(), "count"), 2u);
  EXPECT_NE(Send<objc::BOOL>(set->Operator_Convert(), "containsIndex:", objc::NSUInteger{1ull << 40}), objc::NO);
}

}  // namespace
