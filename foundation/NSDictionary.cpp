/*
 * Creates immutable Cocoa dictionaries and reads them through messages to the wrapped object.
 * Lookups by key pass through Value, which refuses a nil key; getters that wrap a string, URL,
 * date or number then filter the answer through OfKind, so an object of the wrong class looks like
 * a missing one. What a nil answer becomes depends on the helper: Tested gives Nil, while
 * MadeFirst and StringAttribute give a wrapper around nil. As the last argument of Constructor(id,
 * bool), true adopts a reference already owned and false retains one that is not.
 */
#include "foundation/NSDictionary.h"

#include "foundation/NSArray.h"
#include "foundation/NSDate.h"
#include "foundation/NSEnumerator.h"
#include "foundation/NSNumber.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "foundation/core/Results.h"
#include "platform/core/Exceptions.h"

namespace Foundation {

using objc::BOOL;
using objc::NSInteger;
using objc::NSUInteger;
using objc::Send;

namespace {

// The Cocoa classes of the typed getters, looked up once.
Foundation::ClassRef StringClass{"NSString"};
Foundation::ClassRef URLClass{"NSURL"};
Foundation::ClassRef DateClass{"NSDate"};
Foundation::ClassRef NumberClass{"NSNumber"};

// The value when it is of the expected class, else nil: a wrapper of the
// wrong class would only fail at its first message.
id OfKind(id value, Foundation::ClassRef& cls) {
  if (value == nullptr) return nullptr;
  // Subclasses pass too, which matters because Cocoa's strings and numbers are instances of
  // concrete subclasses of the class asked for.
  return Send<BOOL>(value, "isKindOfClass:", cls()) != objc::NO ? value : nullptr;
}

// Wraps even a nil answer, so callers must look at the pointer inside the result; testing the Ref
// itself would not reveal a missing attribute.
Ref<NSString> StringAttribute(id dictionary, const char* selector) {
  Ref<NSString> result = Blank<NSString>();
  id answer = OfKind(Send<id>(dictionary, selector), StringClass);
  result->Constructor(answer, false);
  return result;
}

}  // namespace

id NSDictionary::Operator_Convert() { return NSObject::Operator_Convert(); }

void NSDictionary::RaiseNil(const String& name) {
  // With the name "key" the message reads "key cannot be nil.".
  throw NilObjectException(name.ToUTF8() + " cannot be nil.");
}

Ref<NSDictionary> NSDictionary::Create() {
  return Tested<NSDictionary>(Send<id>(ClassRef(), "dictionary"));
}

Ref<NSDictionary> NSDictionary::CreateFromObject(id key, id object) {
  // The selector takes the object first and the key second, the reverse of this method's
  // parameters.
  return Tested<NSDictionary>(Send<id>(ClassRef(), "dictionaryWithObject:forKey:", object, key));
}

Ref<NSDictionary> NSDictionary::CreateFromURL(const Ref<NSURL>& url) {
  if (!url) return Nil;
  return Tested<NSDictionary>(
      Send<id>(ClassRef(), "dictionaryWithContentsOfURL:", url->Operator_Convert()));
}

Ref<NSArray> NSDictionary::AllKeys() { return MadeFirst<NSArray>(Operator_Convert(), "allKeys"); }

Ref<NSArray> NSDictionary::AllKeys(const Ref<NSObject>& object) {
  RequireNonNilArgument(object, "anObject");
  return MadeFirst<NSArray>(Operator_Convert(), "allKeysForObject:", object->Operator_Convert());
}

Ref<NSArray> NSDictionary::AllValues() {
  return MadeFirst<NSArray>(Operator_Convert(), "allValues");
}

void NSDictionary::CheckKeysAndValues(const Ref<NSArray>& keys, const Ref<NSArray>& values) {
  // Keys are tested first, so when both arrays are Nil the exception is the one with the message.
  if (!keys) throw NilObjectException("Foundation.NSDictionary.Constructor: keys cannot be nil.");
  if (!values) throw NilObjectException();
}

void NSDictionary::Constructor(const Ref<NSArray>& keys, const Ref<NSArray>& values) {
  CheckKeysAndValues(keys, values);
  Class cls = NSClassFromString("NSDictionary");
  id objects = values->Operator_Convert();
  id forKeys = keys->Operator_Convert();
  // Cocoa pairs the arrays by index and itself rejects unequal counts. Values go first in the
  // selector, although keys come first in the parameters.
  Constructor(Send<id>(cls, "dictionaryWithObjects:forKeys:", objects, forKeys), false);
}

void NSDictionary::Constructor(const Ref<NSDictionary>& dictionary) {
  // A Nil dictionary stands for an empty one, released on return.
  Ref<NSDictionary> source = dictionary ? dictionary : New<NSDictionary>();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithDictionary:", source->Operator_Convert()), true);
}

void NSDictionary::Constructor(const Ref<NSObject>& key, const Ref<NSObject>& value) {
  // Both wrappers are converted ahead of the send, key first, so a Nil key is reported before a
  // Nil value.
  id forKey = key->Operator_Convert();
  id object = value->Operator_Convert();
  Constructor(Send<id>(ClassRef(), "dictionaryWithObject:forKey:", object, forKey), false);
}

void NSDictionary::Constructor(const Ref<NSString>& path) {
  RequireNonNilArgument(path, "path");
  const String text = *path;
  // A named local, so the Cocoa string lives until the init has finished reading the file.
  CFString name(text);
  id object = Allocate();
  Constructor(Send<id>(object, "initWithContentsOfFile:", name.get()), true);
}

void NSDictionary::Constructor(const Ref<NSURL>& url) {
  RequireNonNilArgument(url, "aURL");
  id object = Allocate();
  // Contents that cannot be read make the init answer nil, which leaves this a wrapper around nil;
  // CreateFromURL gives Nil in the same case.
  Constructor(Send<id>(object, "initWithContentsOfURL:", url->Operator_Convert()), true);
}

Ref<NSDictionary> NSDictionary::Copy() {
  // An immutable dictionary may answer "copy" with itself and one more reference, so the new
  // wrapper can hold the same pointer as this one.
  Ref<NSDictionary> result = Blank<NSDictionary>();
  // "copy" answers a reference the caller owns: adopted.
  result->Constructor(Send<id>(Operator_Convert(), "copy"), true);
  return result;
}

Ref<NSDate> NSDictionary::FileCreationDate() {
  // OfKind turns a value of another class into nil and Tested turns nil into Nil, so callers have
  // one case to test.
  return Tested<NSDate>(OfKind(Send<id>(Operator_Convert(), "fileCreationDate"), DateClass));
}

bool NSDictionary::FileExtensionHidden() {
  return Send<BOOL>(Operator_Convert(), "fileExtensionHidden") != objc::NO;
}

Ref<NSNumber> NSDictionary::FileGroupOwnerAccountID() {
  return Tested<NSNumber>(
      OfKind(Send<id>(Operator_Convert(), "fileGroupOwnerAccountID"), NumberClass));
}

Ref<NSString> NSDictionary::FileGroupOwnerAccountName() {
  return StringAttribute(Operator_Convert(), "fileGroupOwnerAccountName");
}

uint32_t NSDictionary::FileHFSCreatorCode() {
  return Send<uint32_t>(Operator_Convert(), "fileHFSCreatorCode");
}

uint32_t NSDictionary::FileHFSTypeCode() { return Send<uint32_t>(Operator_Convert(), "fileHFSTypeCode"); }

bool NSDictionary::FileIsAppendOnly() {
  return Send<BOOL>(Operator_Convert(), "fileIsAppendOnly") != objc::NO;
}

bool NSDictionary::FileIsImmutable() {
  return Send<BOOL>(Operator_Convert(), "fileIsImmutable") != objc::NO;
}

Ref<NSDate> NSDictionary::FileModificationDate() {
  return Tested<NSDate>(OfKind(Send<id>(Operator_Convert(), "fileModificationDate"), DateClass));
}

Ref<NSNumber> NSDictionary::FileOwnerAccountID() {
  return Tested<NSNumber>(OfKind(Send<id>(Operator_Convert(), "fileOwnerAccountID"), NumberClass));
}

Ref<NSString> NSDictionary::FileOwnerAccountName() {
  return StringAttribute(Operator_Convert(), "fileOwnerAccountName");
}

uint64_t NSDictionary::FilePosixPermissions() {
  return Send<NSUInteger>(Operator_Convert(), "filePosixPermissions");
}

uint64_t NSDictionary::FileSize() {
  // The type given to Send has to be the message's real return type. Cocoa declares fileSize as
  // unsigned long long, unlike the NSUInteger and NSInteger getters around it.
  return Send<unsigned long long>(Operator_Convert(), "fileSize");
}

uint64_t NSDictionary::FileSystemFileNumber() {
  return Send<NSUInteger>(Operator_Convert(), "fileSystemFileNumber");
}

int64_t NSDictionary::FileSystemNumber() {
  return Send<NSInteger>(Operator_Convert(), "fileSystemNumber");
}

Ref<NSString> NSDictionary::FileType() { return StringAttribute(Operator_Convert(), "fileType"); }

bool NSDictionary::HasKey(const Ref<NSObject>& key) {
  // A Cocoa dictionary cannot store nil, so a non-nil answer proves the key is present; a stored
  // NSNull counts as present. A key wrapper around nil gets past the conversion and raises in
  // Value.
  return Value(key->Operator_Convert()) != nullptr;
}

bool NSDictionary::IsEqual(const Ref<NSDictionary>& other) {
  return Send<BOOL>(Operator_Convert(), "isEqualToDictionary:", PointerOrNil(other)) != objc::NO;
}

Ref<NSEnumerator> NSDictionary::KeyEnumerator() {
  return MadeFirst<NSEnumerator>(Operator_Convert(), "keyEnumerator");
}

Ref<NSString> NSDictionary::NSStringValue(const Ref<NSObject>& key) {
  // A number stored under the key gives Nil here although HasKey answers true.
  return Tested<NSString>(OfKind(Value(key->Operator_Convert()), StringClass));
}

Ref<NSURL> NSDictionary::NSURLValue(const Ref<NSObject>& key) {
  // Text is not converted: a string that spells a URL is of another class and gives Nil.
  return Tested<NSURL>(OfKind(Value(key->Operator_Convert()), URLClass));
}

// Virtual, so a subclass that overrides it also changes HasKey, NSStringValue and NSURLValue. The
// pointer is not retained for the caller, who must retain or wrap it to use it beyond the
// dictionary's hold on it.
id NSDictionary::Value(id key) {
  RequireNonNilArgument(key, "key");
  return Send<id>(Operator_Convert(), "objectForKey:", key);
}

Ref<NSEnumerator> NSDictionary::ValueEnumerator() {
  return MadeFirst<NSEnumerator>(Operator_Convert(), "objectEnumerator");
}

bool NSDictionary::WriteToURL(const Ref<NSURL>& url, bool atomically) {
  // Cocoa also answers NO when the contents are not all property-list objects, so false does not
  // always mean a bad location.
  return Send<BOOL>(Operator_Convert(), "writeToURL:atomically:", PointerOrNil(url), atomically) !=
         objc::NO;
}

uint64_t NSDictionary::Count() { return Send<NSUInteger>(Operator_Convert(), "count"); }

}  // namespace Foundation
