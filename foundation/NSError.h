// Wrapper of a Cocoa error: a domain, a code and a dictionary of details.
#pragma once

#include <cstdint>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSArray;
class NSDictionary;
class NSString;

class NSError : public NSObject {
 public:
  using NSObject::Constructor;

  // "initWithDomain:code:userInfo:", adopted; a Nil userInfo is sent as nil.
  virtual void Constructor(const String& domain, int64_t code, const Ref<NSDictionary>& userInfo);

  // "errorWithDomain:code:userInfo:" to NSError (looked up at this call);
  // Nil for a nil answer, else retained.
  static Ref<NSError> Create(const String& domain, int64_t code, const Ref<NSDictionary>& userInfo);

  // Read-only properties. Text getters read "" for nil, and for a detail
  // value that is not a string.
  int64_t Code();
  String Domain();
  String HelpAnchor();
  String LocalizedDescription();
  String LocalizedFailureReason();
  // Nil for a nil answer or one that is not an array.
  Ref<NSArray> LocalizedRecoveryOptions();
  String LocalizedRecoverySuggestion();
  id RecoveryAttempter();  // raw
  Ref<NSDictionary> UserInfo();  // Nil for a nil answer

  // Foundation's exported domains and detail keys, loaded at every call; a
  // wrapper around nil when Foundation does not export the symbol.
  static Ref<NSString> NSFilePathErrorKey();
  static Ref<NSString> NSHelpAnchorErrorKey();
  static Ref<NSString> NSLocalizedDescriptionKey();
  static Ref<NSString> NSLocalizedFailureReasonErrorKey();
  static Ref<NSString> NSLocalizedRecoveryOptionsErrorKey();
  static Ref<NSString> NSLocalizedRecoverySuggestionErrorKey();
  static Ref<NSString> NSMachErrorDomain();
  static Ref<NSString> NSOSStatusErrorDomain();
  static Ref<NSString> NSPOSIXErrorDomain();
  static Ref<NSString> NSRecoveryAttempterErrorKey();
  static Ref<NSString> NSStringEncodingErrorKey();
  static Ref<NSString> NSUnderlyingErrorKey();
  static Ref<NSString> NSURLErrorFailingURLErrorKey();
  static Ref<NSString> NSURLErrorFailingURLPeerTrustErrorKey();
  static Ref<NSString> NSURLErrorFailingURLStringErrorKey();
  static Ref<NSString> NSURLErrorKey();

  // The by-reference error of the URL and bundle members: only an error that
  // Cocoa stored replaces the caller's variable (with a retaining wrapper).
  static void Report(id error, Ref<NSError>& variable) {
    if (error != nullptr) variable = New<NSError>(error, false);
  }
};

}  // namespace Foundation
