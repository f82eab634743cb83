#include "update/SUUpdater.h"

#include <string>

#include "foundation/NSInvocation.h"
#include "foundation/NSMethodSignature.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "update/Sparkle.h"

extern "C" const char* NSGetSizeAndAlignment(const char* type, objc::NSUInteger* size, objc::NSUInteger* alignment);
#include "platform/objc/GNUstepSymbols.h"

namespace Sparkle {

using Foundation::MemoryBlock;
using Foundation::New;
using Foundation::NSInvocation;
using Foundation::NSMethodSignature;
using Foundation::NSString;
using Foundation::NSURL;
using Foundation::Ref;
using Foundation::String;

namespace {

SEL MakeSelector(const String& name) { return Foundation::NSSelectorFromString(Foundation::Convert<NSString>(name)); }

// An invocation of the selector on the target, from the target's own
// signature for it (a wrapper around nil when it has no such method).
struct Call {
  Ref<NSMethodSignature> signature;
  Ref<NSInvocation> invocation;
};

Call MakeCall(Foundation::NSObject& target, SEL selector) {
  Call call;
  call.signature = target.MethodSignatureForSelector(selector);
  call.invocation = New<NSInvocation>(call.signature);
  call.invocation->SetSelector(selector);
  call.invocation->SetTarget(target.Operator_Convert());
  return call;
}

bool IsObjectType(const std::string& type) { return !type.empty() && type[0] == '@'; }

// A setter fits when the method is there and takes exactly one argument of
// the expected kind: one byte, or an object.
bool TakesOneArgument(const Call& call, bool object) {
  if (call.signature->Operator_Convert() == nullptr) return false;
  if (call.signature->NumberOfArguments() != 3) return false;
  std::string type = call.signature->ArgumentType(2);
  if (object) return IsObjectType(type);
  // The invocation copies the argument's full size from a 1-byte buffer.
  if (type.empty()) return false;
  objc::NSUInteger size = 0, alignment = 0;
  NSGetSizeAndAlignment(type.c_str(), &size, &alignment);
  return size == 1;
}

}  // namespace

void SUUpdater::Constructor() { NSObject::Constructor(sharedupdater(), false); }

void SUUpdater::CheckForUpdates() {
  SEL selector = MakeSelector("checkForUpdates:");
  if (!selector) return;
  objc::Send<id>(Operator_Convert(), "performSelector:withObject:", selector, nullptr);
}

bool SUUpdater::AutomaticallyChecksForUpdates() { return GetBooleanValue("automaticallyChecksForUpdates"); }

void SUUpdater::SetAutomaticallyChecksForUpdates(bool value) {
  SetBooleanValue("setAutomaticallyChecksForUpdates:", value);
}

bool SUUpdater::automaticallyDownloadsUpdates() { return GetBooleanValue("automaticallyDownloadsUpdates"); }

void SUUpdater::SetAutomaticallyDownloadsUpdates(bool value) {
  SetBooleanValue("setAutomaticallyDownloadsUpdates:", value);
}

String SUUpdater::FeedURL() { return String(*GetNSURLValue("feedURL")); }

void SUUpdater::SetFeedURL(const String& value) { SetNSURLValue("setFeedURL:", New<NSURL>(value)); }

Class SUUpdater::cls() { return Bundle()->LoadClass(Foundation::Convert<NSString>(String("SUUpdater"))); }

id SUUpdater::sharedupdater() {
  SEL selector = MakeSelector("sharedUpdater");
  if (!selector) return nullptr;
  Class updater_class = cls();
  return objc::Send<id>(updater_class, "performSelector:", selector);
}

bool SUUpdater::GetBooleanValue(const String& selectorName) {
  SEL selector = MakeSelector(selectorName);
  if (!selector) return false;
  Call call = MakeCall(*this, selector);
  call.invocation->Invoke();
  Ref<MemoryBlock> answer = call.invocation->ReturnValue();
  // Only a 1-byte answer is a BOOL; anything else reads as False.
  if (!answer || answer->Size() != 1) return false;
  return answer->Byte(0) != 0;
}

Ref<NSURL> SUUpdater::GetNSURLValue(const String& selectorName) {
  SEL selector = MakeSelector(selectorName);
  if (!selector) return New<NSURL>(String(""));
  Call call = MakeCall(*this, selector);
  call.invocation->Invoke();
  Ref<MemoryBlock> answer = call.invocation->ReturnValue();
  // Eight bytes that are not an object must never be retained.
  if (!answer || answer->Size() != 8 || !IsObjectType(call.signature->MethodReturnType()))
    return New<NSURL>(String(""));
  id url = static_cast<id>(answer->Ptr(0));
  if (!url) return New<NSURL>(String(""));
  return New<NSURL>(url, false);
}

void SUUpdater::SetBooleanValue(const String& selectorName, bool value) {
  SEL selector = MakeSelector(selectorName);
  if (!selector) return;
  Call call = MakeCall(*this, selector);
  if (!TakesOneArgument(call, false)) return;
  auto argument = New<MemoryBlock>(std::size_t{1});
  argument->SetByte(0, value ? 1 : 0);
  call.invocation->SetArgument(2, argument);
  call.invocation->Invoke();
}

void SUUpdater::SetNSURLValue(const String& selectorName, const Ref<NSURL>& value) {
  SEL selector = MakeSelector(selectorName);
  if (!selector) return;
  Call call = MakeCall(*this, selector);
  auto argument = New<MemoryBlock>(std::size_t{8});
  argument->SetPtr(0, value->Operator_Convert());  // a Nil URL raises here, before any invocation
  if (!TakesOneArgument(call, true)) return;
  call.invocation->SetArgument(2, argument);
  call.invocation->Invoke();
}

}  // namespace Sparkle
