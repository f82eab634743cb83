// Method signatures and invocations over the real GNUstep runtime, with a
// target class registered here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "foundation/NSInvocation.h"
#include "foundation/NSMethodSignature.h"
#include "foundation/NSString.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Messaging.h"
#include "platform/objc/Runtime.h"

extern "C" {
// Registers an Objective-C class whose methods are the plain functions below, then calls them
// through signatures and invocations. The functions record what reached them in one global, which
// the fixture clears before each test, so a test can tell a call that happened from one that was
// refused. A call follows a fixed path: signature from the target, invocation, selector and
// target, arguments, Invoke, and only then the return value.
Class objc_allocateClassPair(Class super_class, const char* name, std::size_t extra);
void objc_registerClassPair(Class cls);
objc::BOOL class_addMethod(Class cls, SEL selector, objc::IMP imp, const char* types);
Class objc_getClass(const char* name);
}

namespace {

using namespace Foundation;
using objc::Send;

// Global because the method functions get only the receiver, the selector and their arguments, and
// so have no other way to reach a test.
struct Seen {
  int pokes = 0;
  int takes = 0;
  id taken = nullptr;
  unsigned char flag = 0;
} seen;

// Each implementation takes the receiver and the selector as its first two parameters, as the
// runtime passes them.
void Poke(id, SEL) { ++seen.pokes; }
objc::BOOL IsReady(id, SEL) { return objc::YES; }
id Me(id self, SEL) { return self; }
// Four different values, so swapped or shifted fields show; 4e9 does not fit a signed 32-bit
// integer.
NSRect Frame(id, SEL) { return NSRect{{1.5, -2}, {300, 4e9}}; }
// Keeps the bare pointer without a retain, which is enough since the tests only compare it.
void Take(id, SEL, id object) {
  ++seen.takes;
  seen.taken = object;
}
void SetFlag(id, SEL, objc::BOOL flag) { seen.flag = flag; }

template <class F>
void Add(Class cls, const char* selector, F fn, const char* types) {
  // The cast drops the function's type, so the type text is all the runtime knows about it. It
  // must match the function, or the invocation would lay out its arguments wrongly.
  class_addMethod(cls, objc::Selector(selector), reinterpret_cast<objc::IMP>(fn), types);
}

Class TargetClass() {
  // A class name can be registered only once per process, so the static keeps the one class for
  // all tests.
  static Class cls = [] {
    Class c = objc_allocateClassPair(objc_getClass("NSObject"), "LumetraInvocationTarget", 0);
    // The text reads: void result, 16 bytes of arguments, the receiver at offset 0 and the
    // selector at 8. "take:" adds an object at 16, which makes 24.
    Add(c, "poke", &Poke, "v16@0:8");
    Add(c, "isReady", &IsReady, "C16@0:8");
    Add(c, "me", &Me, "@16@0:8");
    Add(c, "frame", &Frame, "{_NSRect={_NSPoint=dd}{_NSSize=dd}}16@0:8");
    Add(c, "take:", &Take, "v24@0:8@16");
    Add(c, "setFlag:", &SetFlag, "v20@0:8C16");
    objc_registerClassPair(c);
    return c;
  }();
  return cls;
}

class InvocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = Seen{};
    // True hands the reference from alloc over to the wrapper, which then owns the target for the
    // whole test.
    target_ = New<NSObject>(Send<id>(Send<id>(TargetClass(), "alloc"), "init"), true);
  }

  // The road of a caller: signature from the target, invocation, selector
  // and target set.
  Ref<NSInvocation> InvocationOf(const char* selector) {
    // One selector serves the signature and the call, so the frame is laid out for the method that
    // really runs.
    SEL sel = objc::Selector(selector);
    auto invocation = New<NSInvocation>(target_->MethodSignatureForSelector(sel));
    invocation->SetSelector(sel);
    invocation->SetTarget(target_->Operator_Convert());
    return invocation;
  }

  Ref<NSObject> target_;
};

TEST_F(InvocationTest, ResultsComeBackInBuffersOfTheReturnLength) {
  auto poke = InvocationOf("poke");
  poke->Invoke();
  EXPECT_EQ(seen.pokes, 1);
  // A void method gives an empty buffer and not Nil, so callers can ask for its size without a
  // check.
  EXPECT_EQ(poke->ReturnValue()->Size(), 0u);

  auto ready = InvocationOf("isReady");
  ready->Invoke();
  auto flag = ready->ReturnValue();
  // The size is asserted first, because the byte is read only if the buffer has one.
  ASSERT_EQ(flag->Size(), 1u);
  EXPECT_EQ(flag->Byte(0), 1);

  auto me = InvocationOf("me");
  me->Invoke();
  auto object = me->ReturnValue();
  // The buffer holds the pointer to the object, 8 bytes, and not the object's contents.
  ASSERT_EQ(object->Size(), 8u);
  EXPECT_EQ(object->Ptr(0), static_cast<void*>(target_->Operator_Convert()));

  auto frame = InvocationOf("frame");
  frame->Invoke();
  auto rect = frame->ReturnValue();
  ASSERT_EQ(rect->Size(), sizeof(NSRect));
  NSRect answer;
  // The bytes are copied into a real NSRect instead of casting the buffer; the size check above
  // keeps the copy within it.
  std::memcpy(&answer, rect->Data(), sizeof answer);
  EXPECT_EQ(answer.origin.x, 1.5);
  EXPECT_EQ(answer.origin.y, -2);
  EXPECT_EQ(answer.size.width, 300);
  EXPECT_EQ(answer.size.height, 4e9);
}

TEST_F(InvocationTest, ArgumentsGoInAtIndexTwo) {
  auto take = InvocationOf("take:");
  auto argument = New<MemoryBlock>(std::size_t{8});
  argument->SetPtr(0, target_->Operator_Convert());
  // Index 0 is the receiver and 1 the selector, so the first declared argument is number 2.
  take->SetArgument(2, argument);
  take->Invoke();
  EXPECT_EQ(seen.takes, 1);
  EXPECT_EQ(seen.taken, target_->Operator_Convert());
  // The invocation doesn't retain its arguments unasked, so the caller must keep them alive until
  // RetainArguments or the call.
  EXPECT_FALSE(take->ArgumentsRetained());
  take->RetainArguments();
  EXPECT_TRUE(take->ArgumentsRetained());

  auto set = InvocationOf("setFlag:");
  auto byte = New<MemoryBlock>(std::size_t{1});
  byte->SetByte(0, 1);
  set->SetArgument(2, byte);
  set->Invoke();
  EXPECT_EQ(seen.flag, 1);
}

TEST_F(InvocationTest, PropertiesReadBack) {
  auto invocation = InvocationOf("poke");
  EXPECT_EQ(invocation->Selector(), objc::Selector("poke"));
  EXPECT_EQ(invocation->Target(), target_->Operator_Convert());
  // The signature still belongs to "poke"; that does no harm here because nothing is invoked
  // afterwards.
  invocation->SetSelector(objc::Selector("me"));
  invocation->SetTarget(nullptr);
  EXPECT_EQ(invocation->Selector(), objc::Selector("me"));
  EXPECT_EQ(invocation->Target(), nullptr);

  auto first = invocation->MethodSignature();
  auto second = invocation->MethodSignature();
  // Each call makes a new wrapper, and both hold the invocation's one signature object.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->Operator_Convert(), second->Operator_Convert());
  EXPECT_EQ(first->NumberOfArguments(), 2u);
}

TEST_F(InvocationTest, SetArgumentChecksTheBufferAgainstTheArgument) {
  struct Case {
    const char* name;
    int64_t index;
    std::size_t size;  // SIZE_MAX: Nil
    const char* raises;  // "" none, "nil", "bounds", "objc"
  };
  // The argument of "take:" is an 8-byte pointer: 16 bytes are enough, 7 and 0 are not. The index
  // cases have a large enough buffer, so only the index can be at fault.
  for (const Case& c : {Case{"exact size", 2, 8, ""}, Case{"larger", 2, 16, ""},
                        Case{"one byte short", 2, 7, "bounds"}, Case{"empty buffer", 2, 0, "bounds"},
                        Case{"Nil buffer", 2, SIZE_MAX, "nil"}, Case{"past the arguments", 3, 8, "objc"},
                        Case{"negative index", -1, 8, "objc"}}) {
    SCOPED_TRACE(c.name);
    // Cleared for each case as well, since the count of calls below has to be exactly one.
    seen = Seen{};
    auto take = InvocationOf("take:");
    Ref<MemoryBlock> buffer;
    if (c.size != SIZE_MAX) {
      buffer = New<MemoryBlock>(c.size);
      // Whatever part of the pointer fits: a short buffer must not reach Cocoa.
      id object = target_->Operator_Convert();
      if (c.size > 0) std::memcpy(buffer->Data(), &object, std::min(c.size, sizeof object));
    }
    std::string raised;
    try {
      // Turns an Objective-C exception into a C++ one, so that the last handler below can catch
      // it.
      objc::RunCatchingObjC([&] { take->SetArgument(c.index, buffer); });
    } catch (const NilObjectException& e) {
      raised = "nil";
      EXPECT_EQ(e.Message(), "");
    } catch (const OutOfBoundsException& e) {
      raised = "bounds";
      EXPECT_EQ(e.Message(), "Foundation.NSInvocation.SetArgument: buffer is smaller than the argument.");
    } catch (const ObjCException& e) {
      raised = "objc";
      // Only the exception's name is looked for; the rest of the text is GNUstep's own.
      EXPECT_NE(e.Message().find("NSInvalidArgumentException"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(raised, c.raises);
    // A refused argument was never set: the method sees nil.
    take->Invoke();
    EXPECT_EQ(seen.takes, 1);
    // An empty name means nothing was raised, and only then may the method have seen the target.
    EXPECT_EQ(seen.taken, raised.empty() ? target_->Operator_Convert() : nullptr);
  }
}

TEST_F(InvocationTest, SignaturesFromTypeText) {
  // A char result and three arguments: receiver, selector and one object.
  auto signature = New<NSMethodSignature>(String("c24@0:8@16"));
  EXPECT_EQ(signature->NumberOfArguments(), 3u);
  EXPECT_EQ(signature->MethodReturnLength(), 1u);
  // Only the first character is compared, so anything that follows the type code doesn't matter.
  EXPECT_EQ(signature->MethodReturnType().ToUTF8().substr(0, 1), "c");
  EXPECT_EQ(signature->ArgumentType(1).ToUTF8().substr(0, 1), ":");
  EXPECT_EQ(signature->ArgumentType(2).ToUTF8().substr(0, 1), "@");
  EXPECT_GE(signature->FrameLength(), 24u);
  EXPECT_FALSE(signature->IsOneway());
  // The leading V is the oneway qualifier in front of the void result.
  EXPECT_TRUE(New<NSMethodSignature>(String("Vv@:"))->IsOneway());

  // Texts GNUstep would end the process on raise here, and nothing is made.
  for (const char* text : {"zzz", "[5", "{foo", "^", "v@:z", "123", "v@?", "v@:b3", "@\"", "i\"x\""}) {
    SCOPED_TRACE(text);
    Ref<NSMethodSignature> made;
    try {
      made = New<NSMethodSignature>(String(text));
      // Reached only when no exception came, which is a failure in itself.
      ADD_FAILURE() << "made";
    } catch (const UnsupportedFormatException& e) {
      EXPECT_EQ(e.Message(), std::string("Unsupported Objective-C type encoding: ") + text + ".");
    }
    EXPECT_FALSE(made);
  }
}

TEST_F(InvocationTest, ASignatureAroundNil) {
  try {
    // A Nil signature is refused with a message, unlike the wrappers around nil below, which are
    // accepted.
    New<NSInvocation>(Ref<NSMethodSignature>());
    ADD_FAILURE() << "made";
  } catch (const NilObjectException& e) {
    EXPECT_EQ(e.Message(), "Foundation.NSInvocation.Constructor: signature cannot be nil.");
  }

  // The empty text goes to Cocoa, which answers nil; so does a target
  // without the method.
  for (Ref<NSMethodSignature> signature :
       {New<NSMethodSignature>(String("")), target_->MethodSignatureForSelector(objc::Selector("noSuchMethod"))}) {
    ASSERT_TRUE(signature);
    // The wrapper exists although it holds nothing, so comparing with Nil does not reveal it; the
    // handle has to be checked.
    EXPECT_FALSE(signature == Nil);
    EXPECT_EQ(signature->Operator_Convert(), nullptr);
    EXPECT_EQ(signature->MethodReturnLength(), 0u);
    EXPECT_EQ(signature->NumberOfArguments(), 0u);

    auto invocation = New<NSInvocation>(signature);
    ASSERT_TRUE(invocation);
    EXPECT_EQ(invocation->Operator_Convert(), nullptr);
    // With no native invocation the setters have nothing to write to, so the getters below still
    // answer null.
    invocation->SetSelector(objc::Selector("poke"));
    invocation->SetTarget(target_->Operator_Convert());
    EXPECT_EQ(invocation->Selector(), nullptr);
    EXPECT_EQ(invocation->Target(), nullptr);
    // The argument has no length here, so even an empty buffer is large enough; a Nil buffer is
    // still refused further down.
    invocation->SetArgument(2, New<MemoryBlock>(std::size_t{0}));
    invocation->Invoke();
    EXPECT_EQ(seen.pokes, 0);
    auto again = invocation->MethodSignature();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Operator_Convert(), nullptr);
    EXPECT_EQ(invocation->ReturnValue()->Size(), 0u);
    EXPECT_THROW(invocation->SetArgument(2, Ref<MemoryBlock>()), NilObjectException);
  }
}

}  // namespace
