/*
 * Turns C++ calls into messages to a Cocoa error object and turns the answers back into C++
 * values. An error is made either by alloc and init, whose object the wrapper adopts, or by the
 * class message, whose answer it retains. The text getters share one helper that tests the
 * answer's class before converting it, because the details dictionary can hold objects of other
 * classes. The two class references are the only state kept here. The domain and key functions at
 * the end keep nothing and load their constant by symbol name at each call.
 */
#include "foundation/NSError.h"

#include "foundation/NSArray.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSString.h"
#include "foundation/core/Results.h"

namespace Foundation {

using objc::BOOL;
using objc::NSInteger;
using objc::Send;

namespace {

Foundation::ClassRef StringClass{"NSString"};
Foundation::ClassRef ArrayClass{"NSArray"};

// Subclasses count as well, which matters because Cocoa strings and arrays are normally instances
// of private subclasses. A nil object is of no kind, so callers need no nil test of their own.
bool IsKind(id object, Foundation::ClassRef& cls) {
  return object != nullptr && Send<BOOL>(object, "isKindOfClass:", cls()) != objc::NO;
}

// Cocoa hands detail values on unchecked; text of anything but a string
// would fail inside the conversion.
String TextOf(id receiver, const char* selector) {
  id answer = Send<id>(receiver, selector);
  // Nil and objects of a foreign class take the same exit, so a caller cannot tell a missing
  // detail from an unusable one: both read as "".
  if (!IsKind(answer, StringClass)) return String();
  return String::FromCFString(answer);
}

}  // namespace

void NSError::Constructor(const String& domain, int64_t code, const Ref<NSDictionary>& userInfo) {
  id details = PointerOrNil(userInfo);
  id object = Allocate();
  // The converted text is a named local so that it lives until the message below has returned.
  CFString text(domain);
  // The flag true hands over the reference that alloc created. Passing false would retain a second
  // time and leak the error.
  Constructor(Send<id>(object, "initWithDomain:code:userInfo:", text, NSInteger{code}, details), true);
}

Ref<NSError> NSError::Create(const String& domain, int64_t code, const Ref<NSDictionary>& userInfo) {
  id details = PointerOrNil(userInfo);
  Class cls = NSClassFromString("NSError");
  CFString text(domain);
  // The class message answers an object this code does not own, so it is wrapped through Tested
  // and not adopted as in the constructor.
  return Tested<NSError>(Send<id>(cls, "errorWithDomain:code:userInfo:", text, NSInteger{code}, details));
}

int64_t NSError::Code() { return Send<NSInteger>(Operator_Convert(), "code"); }
String NSError::Domain() { return TextOf(Operator_Convert(), "domain"); }
String NSError::HelpAnchor() { return TextOf(Operator_Convert(), "helpAnchor"); }
String NSError::LocalizedDescription() { return TextOf(Operator_Convert(), "localizedDescription"); }
String NSError::LocalizedFailureReason() { return TextOf(Operator_Convert(), "localizedFailureReason"); }

Ref<NSArray> NSError::LocalizedRecoveryOptions() {
  id answer = Send<id>(Operator_Convert(), "localizedRecoveryOptions");
  // A details dictionary may carry, say, a single string under the options key. Wrapping that as
  // an array would fail later, at the first array message, so it is dropped here.
  if (!IsKind(answer, ArrayClass)) return Nil;
  // The flag false makes the wrapper take its own reference, since a getter's answer stays owned
  // by the error.
  return New<NSArray>(answer, false);
}

String NSError::LocalizedRecoverySuggestion() {
  return TextOf(Operator_Convert(), "localizedRecoverySuggestion");
}

id NSError::RecoveryAttempter() { return Send<id>(Operator_Convert(), "recoveryAttempter"); }

Ref<NSDictionary> NSError::UserInfo() { return Tested<NSDictionary>(Send<id>(Operator_Convert(), "userInfo")); }

Ref<NSString> NSError::NSFilePathErrorKey() { return LoadNSString("NSFilePathErrorKey"); }
Ref<NSString> NSError::NSHelpAnchorErrorKey() { return LoadNSString("NSHelpAnchorErrorKey"); }
Ref<NSString> NSError::NSLocalizedDescriptionKey() { return LoadNSString("NSLocalizedDescriptionKey"); }
Ref<NSString> NSError::NSLocalizedFailureReasonErrorKey() {
  return LoadNSString("NSLocalizedFailureReasonErrorKey");
}
Ref<NSString> NSError::NSLocalizedRecoveryOptionsErrorKey() {
  return LoadNSString("NSLocalizedRecoveryOptionsErrorKey");
}
Ref<NSString> NSError::NSLocalizedRecoverySuggestionErrorKey() {
  return LoadNSString("NSLocalizedRecoverySuggestionErrorKey");
}
Ref<NSString> NSError::NSMachErrorDomain() { return LoadNSString("NSMachErrorDomain"); }
Ref<NSString> NSError::NSOSStatusErrorDomain() { return LoadNSString("NSOSStatusErrorDomain"); }
Ref<NSString> NSError::NSPOSIXErrorDomain() { return LoadNSString("NSPOSIXErrorDomain"); }
Ref<NSString> NSError::NSRecoveryAttempterErrorKey() { return LoadNSString("NSRecoveryAttempterErrorKey"); }
Ref<NSString> NSError::NSStringEncodingErrorKey() { return LoadNSString("NSStringEncodingErrorKey"); }
Ref<NSString> NSError::NSUnderlyingErrorKey() { return LoadNSString("NSUnderlyingErrorKey"); }
Ref<NSString> NSError::NSURLErrorFailingURLErrorKey() { return LoadNSString("NSURLErrorFailingURLErrorKey"); }
Ref<NSString> NSError::NSURLErrorFailingURLPeerTrustErrorKey() {
  return LoadNSString("NSURLErrorFailingURLPeerTrustErrorKey");
}
Ref<NSString> NSError::NSURLErrorFailingURLStringErrorKey() {
  return LoadNSString("NSURLErrorFailingURLStringErrorKey");
}
Ref<NSString> NSError::NSURLErrorKey() { return LoadNSString("NSURLErrorKey"); }

}  // namespace Foundation
