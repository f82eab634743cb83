// Module functions, structures and constants by name.
#include <gtest/gtest.h>

#include "foundation/NSString.h"
#include "foundation/core/NSObject.h"
#include "platform/objc/Messaging.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern "C" SEL sel_registerName(const char* name);

namespace {

using namespace Foundation;
using objc::Send;

TEST(FunctionsTest, ClassesAndSelectorsByName) {
  EXPECT_NE(NSClassFromString("NSObject"), nullptr);
  EXPECT_EQ(NSClassFromString("LumetraNoSuchClass"), nullptr);
  EXPECT_EQ(NSClassFromString(""), nullptr);
  EXPECT_EQ(std::string(objc::Utf8Of(NSStringFromClass(NSClassFromString("NSNumber")))), "NSNumber");
  EXPECT_EQ(NSStringFromClass(nullptr), nullptr);

  EXPECT_EQ(NSSelectorFromString(Ref<NSString>()), nullptr);
  EXPECT_EQ(NSSelectorFromString(New<NSString>(nullptr, false)), nullptr);
  SEL sel = NSSelectorFromString(Convert<NSString>(String("lumetraSelector:with:")));
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel, objc::Selector("lumetraSelector:with:"));
}

TEST(FunctionsTest, ConstantsByName) {
  // An exported string constant, found twice: each wrapper retains it.
  void* address = ResolveConstant("NSFileSize");
  ASSERT_NE(address, nullptr);
  auto first = LoadNSString("NSFileSize");
  auto second = LoadNSString("NSFileSize");
  EXPECT_EQ(first->Operator_Convert(), *static_cast<id*>(address));
  EXPECT_TRUE(first == second);
  EXPECT_EQ(NSObject::Get(first->Operator_Convert()).get(), second.get());
  EXPECT_EQ(String(*first).ToUTF8(), "NSFileSize");

  // Anything but a pointer-sized data symbol of Foundation itself answers nil.
  struct Case {
    const char* symbol;
    const char* why;
  };
  for (const Case& c : {Case{"LumetraNoSuchConstant", "missing"}, Case{"NSClassFromString", "a function"},
                        Case{"stderr", "another library's data"}, Case{"", "empty"}}) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ResolveConstant(c.symbol), nullptr);
    auto missing = LoadNSString(c.symbol);
    ASSERT_TRUE(missing);  // a wrapper (around nil, so it compares equal to Nil)
    EXPECT_TRUE(missing == Nil);
    EXPECT_EQ(missing->Operator_Convert(), nullptr);
    EXPECT_EQ(String(*missing).ToUTF8(), "");
  }
  EXPECT_EQ(ResolveConstant(String(std::string("NSFileSize\0x", 12))), nullptr);
}

TEST(FunctionsTest, StructuresTravelByValue) {
  Class value = NSClassFromString("NSValue");
  NSRect rect = Send<NSRect>(Send<id>(value, "valueWithRect:", NSRect{{1.5, 2.5}, {3.5, 4.5}}), "rectValue");
  EXPECT_EQ(rect.origin.x, 1.5);
  EXPECT_EQ(rect.origin.y, 2.5);
  EXPECT_EQ(rect.size.width, 3.5);
  EXPECT_EQ(rect.size.height, 4.5);
  NSRange range = Send<NSRange>(Send<id>(value, "valueWithRange:", NSRange{7, 1ull << 40}), "rangeValue");
  EXPECT_EQ(range.location, 7u);
  EXPECT_EQ(range.length, 1ull << 40);
  NSPoint point = Send<NSPoint>(Send<id>(value, "valueWithPoint:", NSPoint{-1, 8}), "pointValue");
  EXPECT_EQ(point.x, -1);
  EXPECT_EQ(point.y, 8);
  NSSize size = Send<NSSize>(Send<id>(value, "valueWithSize:", NSSize{9, 10}), "sizeValue");
  EXPECT_EQ(size.width, 9);
  EXPECT_EQ(size.height, 10);

  // A nil receiver answers zero without a message, structures and floats included.
  NSRect none = Send<NSRect>(id{}, "rectValue");
  EXPECT_EQ(none.origin.x + none.origin.y + none.size.width + none.size.height, 0);
  EXPECT_EQ(Send<double>(id{}, "doubleValue"), 0.0);
}

TEST(FunctionsTest, PropertyListInterfaceAnswersTheObjectPointer) {
  auto s = Convert<NSString>(String("x"));
  Ref<NSPropertyList> list = s;
  EXPECT_EQ(list->Operator_Convert(), s->Operator_Convert());
}

// Selectors come from a cache: the runtime's own SEL, decided by the name's
// text wherever it lies (a reused buffer, a copy on the heap), from any thread.
TEST(FunctionsTest, SelectorsByTextFromAnyThread) {
  char buffer[64];
  std::strcpy(buffer, "count");
  SEL first = objc::Selector(buffer);
  std::strcpy(buffer, "lumetraCachedName:");
  SEL second = objc::Selector(buffer);
  EXPECT_EQ(first, sel_registerName("count"));
  EXPECT_EQ(second, sel_registerName("lumetraCachedName:"));
  EXPECT_NE(first, second);
  std::strcpy(buffer, "count");
  EXPECT_EQ(objc::Selector(buffer), first);
  std::string copy = "lumetraCachedName:";
  EXPECT_EQ(objc::Selector(copy.c_str()), second);
  EXPECT_EQ(objc::Selector("count"), first);

  // Many threads, the same names and names of their own, new ones among them.
  constexpr int kThreads = 8;
  std::vector<std::vector<std::string>> wrong(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &wrong] {
      std::vector<std::string> names;
      for (int i = 0; i < 300; ++i)
        names.push_back("lumetraThreaded" + std::to_string(i % 2 ? i : t * 1000 + i) + ":");
      for (int round = 0; round < 3; ++round)
        for (auto& name : names) {
          std::string text = name;  // a fresh address each time
          if (objc::Selector(text.c_str()) != sel_registerName(name.c_str())) wrong[t].push_back(name);
        }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(wrong[t].empty()) << wrong[t].front();
}

}  // namespace
