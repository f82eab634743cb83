/*
 * Builds, takes apart and resolves URLs by messaging Cocoa's NSURL, and reads or writes the
 * resource values and bookmarks tied to them. Property getters share TextOf and URLOf, which send
 * a message without arguments and convert the answer. Constructors store Cocoa's answer in this
 * wrapper even when it is nil, while most factory methods answer Nil instead. Errors from Cocoa
 * land in a local id first; methods with an error parameter then hand it to NSError::Report, and
 * the others drop it.
 */
#include "foundation/NSURL.h"

#include <vector>

#include "foundation/NSArray.h"
#include "foundation/NSData.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSError.h"
#include "foundation/NSString.h"
#include "foundation/core/Results.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FolderItem.h"

namespace Foundation {

using objc::BOOL;
using objc::NSInteger;
using objc::NSUInteger;
using objc::Send;

namespace {

// Suits only selectors that take no arguments and answer a string, since the answer is read as a
// CFString.
String TextOf(id receiver, const char* selector) {
  return String::FromCFString(Send<id>(receiver, selector));
}

// The URL counterpart of TextOf: a nil answer comes back as Nil, so callers must test it before
// chaining another call.
Ref<NSURL> URLOf(id receiver, const char* selector) {
  return Tested<NSURL>(Send<id>(receiver, selector));
}

}  // namespace

NSURL::~NSURL() = default;

Ref<NSURL> NSURL::AppendComponent(const String& component) {
  id self = Operator_Convert();
  CFString text(component);
  return Tested<NSURL>(Send<id>(self, "URLByAppendingPathComponent:", text));
}

Ref<NSURL> NSURL::AppendComponent(const String& component, bool isDirectory) {
  id self = Operator_Convert();
  CFString text(component);
  return Tested<NSURL>(Send<id>(self, "URLByAppendingPathComponent:isDirectory:", text, isDirectory));
}

Ref<NSURL> NSURL::AppendExtension(const String& extension) {
  id self = Operator_Convert();
  CFString text(extension);
  return Tested<NSURL>(Send<id>(self, "URLByAppendingPathExtension:", text));
}

Ref<NSURL> NSURL::BaseURL() { return URLOf(Operator_Convert(), "baseURL"); }

Ref<NSData> NSURL::BookmarkData(uint32_t options, const Ref<NSArray>& keys, const Ref<NSURL>& relativeTo) {
  Ref<NSArray> list = detail::ArrayOrEmpty(keys);
  id self = Operator_Convert();
  id error = nullptr;
  return Tested<NSData>(Send<id>(self, "bookmarkDataWithOptions:includingResourceValuesForKeys:relativeToURL:error:",
                                 NSUInteger{options}, list->Operator_Convert(), PointerOrNil(relativeTo), &error));
}

void NSURL::Constructor(const Ref<NSData>& bookmark, uint32_t options, const Ref<NSURL>& relativeTo,
                        bool& isStale) {
  id data = PointerOrNil(bookmark);
  id base = PointerOrNil(relativeTo);
  id object = Allocate();
  // A message that writes nothing leaves the caller's value as it was.
  BOOL stale = isStale ? objc::YES : objc::NO;
  id error = nullptr;
  // Cocoa writes the stale flag through a BOOL pointer, so a BOOL local is passed rather than the
  // address of the caller's bool.
  id answer = Send<id>(object, "initByResolvingBookmarkData:options:relativeToURL:bookmarkDataIsStale:error:", data,
                       NSUInteger{options}, base, &stale, &error);
  // Copied back before the answer is looked at, so the caller gets the flag even when resolving
  // fails.
  isStale = stale != objc::NO;
  Constructor(answer, true);
}

void NSURL::Constructor(const String& text) {
  Class cls = NSClassFromString("NSURL");
  CFString string(text);
  // False makes the wrapper retain the answer: URLWithString: is no init message and hands over no
  // ownership. The constructors that go through Allocate pass true instead.
  Constructor(Send<id>(cls, "URLWithString:", string), false);
}

void NSURL::Constructor(const String& text, const Ref<NSURL>& base) {
  id baseObject = PointerOrNil(base);
  id object = Allocate();
  CFString string(text);
  Constructor(Send<id>(object, "initWithString:relativeToURL:", string, baseObject), true);
}

void NSURL::Constructor(const String& scheme, const String& host, const String& path) {
  id object = Allocate();
  // Named locals keep all three strings alive until the message has been sent.
  CFString s(scheme), h(host), p(path);
  Constructor(Send<id>(object, "initWithScheme:host:path:", s, h, p), true);
}

Ref<NSURL> NSURL::DeleteExtension() { return URLOf(Operator_Convert(), "URLByDeletingPathExtension"); }

Ref<NSURL> NSURL::DeleteLastComponent() {
  return URLOf(Operator_Convert(), "URLByDeletingLastPathComponent");
}

bool NSURL::IsEqual(id other) { return Send<BOOL>(Operator_Convert(), "isEqual:", other) != objc::NO; }

// A relative URL therefore converts to its full address, not to the relative text it was made
// from.
NSURL::operator String() { return absoluteString(); }

// Constructor is virtual, so a subclass that overrides the text form has its own version run here.
void NSURL::Operator_Convert(const String& text) { Constructor(text); }

Ref<NSArray> NSURL::PathComponents() { return MadeFirst<NSArray>(Operator_Convert(), "pathComponents"); }

// Differs from PathExtension by more than case: this one wraps the text in an NSString object.
// TextOf has already made nil into "", so a missing extension gives an empty string object.
Ref<NSString> NSURL::pathExtension() {
  String text = TextOf(Operator_Convert(), "pathExtension");
  return Convert<NSString>(text);
}

String NSURL::ResourceSpecifier() { return TextOf(Operator_Convert(), "resourceSpecifier"); }

id NSURL::ResourceValuePtr(const String& key) {
  id self = Operator_Convert();
  CFString name(key);
  id value = nullptr;
  id error = nullptr;
  // YES can still come with a nil value, when the resource has no such property. The pointer is
  // returned without being retained, so a caller who keeps it must retain it.
  if (Send<BOOL>(self, "getResourceValue:forKey:error:", &value, name, &error) == objc::NO) return nullptr;
  return value;
}

Ref<NSDictionary> NSURL::ResourceValues(const Ref<NSArray>& keys) {
  Ref<NSArray> list = detail::ArrayOrEmpty(keys);
  return MadeFirst<NSDictionary>(Operator_Convert(), "resourceValuesForKeys:error:", list->Operator_Convert(), nullptr);
}

bool NSURL::SetResourceValue(const String& key, const Ref<NSObject>& value, Ref<NSError>& error) {
  id self = Operator_Convert();
  // Read through the reference rather than PointerOrNil, which is why a Nil value raises here
  // instead of being sent as nil.
  id object = value->Operator_Convert();
  CFString name(key);
  id reported = nullptr;
  bool done = Send<BOOL>(self, "setResourceValue:forKey:error:", object, name, &reported) != objc::NO;
  // Judge success by the returned bool, not by error: a variable reused from an earlier call keeps
  // its old error when nothing is reported now.
  NSError::Report(reported, error);
  return done;
}

bool NSURL::SetResourceValues(const Ref<NSDictionary>& values, Ref<NSError>& error) {
  // An empty dictionary takes the place of Nil, so Cocoa is still messaged and answers for a real
  // object.
  Ref<NSDictionary> dictionary = values ? values : New<NSDictionary>();
  id reported = nullptr;
  bool done =
      Send<BOOL>(Operator_Convert(), "setResourceValues:error:", dictionary->Operator_Convert(), &reported) != objc::NO;
  NSError::Report(reported, error);
  return done;
}

// Each true answer must be balanced by a StopAccessingSecurityScopedResource call once the work is
// done; after false there is nothing to stop.
bool NSURL::StartAccessingSecurityScopedResource() {
  return Send<BOOL>(Operator_Convert(), "startAccessingSecurityScopedResource") != objc::NO;
}

bool NSURL::StopAccessingSecurityScopedResource() {
  Send(Operator_Convert(), "stopAccessingSecurityScopedResource");
  return false;
}

// Reads a bookmark already saved in a file, whereas the instance method of the same name makes a
// new one from the URL.
Ref<NSData> NSURL::BookmarkData(const Ref<NSURL>& url, Ref<NSError>& error) {
  id reported = nullptr;
  id answer = Send<id>(ClassRef(), "bookmarkDataWithContentsOfURL:error:", PointerOrNil(url), &reported);
  NSError::Report(reported, error);
  return Tested<NSData>(answer);
}

// Does the work of the bookmark constructor, but a failure gives Nil rather than a wrapper around
// nil, and the error reaches the caller.
Ref<NSURL> NSURL::CreateWithBookmark(const Ref<NSData>& bookmark, uint32_t options, const Ref<NSURL>& relativeTo,
                                     bool& isStale, Ref<NSError>& error) {
  BOOL stale = isStale ? objc::YES : objc::NO;
  id reported = nullptr;
  id answer = Send<id>(ClassRef(), "URLByResolvingBookmarkData:options:relativeToURL:bookmarkDataIsStale:error:",
                       PointerOrNil(bookmark), NSUInteger{options}, PointerOrNil(relativeTo), &stale, &reported);
  isStale = stale != objc::NO;
  NSError::Report(reported, error);
  return Tested<NSURL>(answer);
}

Ref<NSDictionary> NSURL::ResourceValues(const Ref<NSArray>& keys, const Ref<NSData>& bookmark) {
  // Keys go through PointerOrNil, not ArrayOrEmpty as in the instance method: here nil asks for
  // all values, and an empty array would ask for none.
  return Tested<NSDictionary>(
      Send<id>(ClassRef(), "resourceValuesForKeys:fromBookmarkData:", PointerOrNil(keys), PointerOrNil(bookmark)));
}

bool NSURL::WriteBookmark(const Ref<NSData>& bookmark, const Ref<NSURL>& url, uint32_t options, Ref<NSError>& error) {
  id reported = nullptr;
  bool done = Send<BOOL>(ClassRef(), "writeBookmarkData:toURL:options:error:", PointerOrNil(bookmark),
                         PointerOrNil(url), NSUInteger{options}, &reported) != objc::NO;
  NSError::Report(reported, error);
  return done;
}

Ref<NSURL> NSURL::Create(const String& text, const Ref<NSURL>& base) {
  id baseObject = PointerOrNil(base);
  CFString string(text);
  return Tested<NSURL>(Send<id>(ClassRef(), "URLWithString:relativeToURL:", string, baseObject));
}

// Sends the same message as Constructor(String), but text that Cocoa refuses gives Nil, which is
// easier to test than a wrapper around nil.
Ref<NSURL> NSURL::CreateWithString(const String& text) {
  CFString string(text);
  return Tested<NSURL>(Send<id>(ClassRef(), "URLWithString:", string));
}

Ref<NSURL> NSURL::CreateWithPath(const Ref<NSString>& path, bool isDirectory) {
  // Both tests must precede the dereference below: the first catches an empty reference, the
  // second a path that merely equals Nil.
  if (!path || path == Nil) return Nil;
  CFString text{String(*path)};
  return MadeFirst<NSURL>(reinterpret_cast<id>(ClassRef()), "fileURLWithPath:isDirectory:", text, isDirectory);
}

String NSURL::absoluteString() { return TextOf(Operator_Convert(), "absoluteString"); }
Ref<NSURL> NSURL::absoluteURL() { return URLOf(Operator_Convert(), "absoluteURL"); }
Ref<NSURL> NSURL::FilePathURL() { return URLOf(Operator_Convert(), "filePathURL"); }
Ref<NSURL> NSURL::FileReferenceURL() { return URLOf(Operator_Convert(), "fileReferenceURL"); }
String NSURL::Fragment() { return TextOf(Operator_Convert(), "fragment"); }
String NSURL::Host() { return TextOf(Operator_Convert(), "host"); }

bool NSURL::IsDirectory() {
  id self = Operator_Convert();
  // The key crosses as a new string with the constant's text.
  CFString key{String(*LoadNSString("NSURLIsDirectoryKey"))};
  id value = nullptr;
  // NO means the key could not be read, which is reported as false just like a plain file. On YES
  // the value is a number object, and should it be nil, boolValue sent to nil answers NO.
  if (Send<BOOL>(self, "getResourceValue:forKey:error:", &value, key, nullptr) == objc::NO) return false;
  return Send<BOOL>(value, "boolValue") != objc::NO;
}

bool NSURL::IsFile() { return Send<BOOL>(Operator_Convert(), "isFileURL") != objc::NO; }
bool NSURL::IsFileReference() { return Send<BOOL>(Operator_Convert(), "isFileReferenceURL") != objc::NO; }

// Tells only about the moment of the call; the resource can vanish before it is used.
bool NSURL::IsReachable() {
  id error = nullptr;
  return Send<BOOL>(Operator_Convert(), "checkResourceIsReachableAndReturnError:", &error) != objc::NO;
}

std::shared_ptr<FolderItem> NSURL::Item(const Ref<NSURL>& url) {
  if (!url) return nullptr;
  return std::make_shared<FolderItem>(url->absoluteString().ToUTF8(), FolderItem::PathKindURL);
}

String NSURL::LastPathComponent() { return TextOf(Operator_Convert(), "lastPathComponent"); }
String NSURL::ParameterString() { return TextOf(Operator_Convert(), "parameterString"); }
String NSURL::Password() { return TextOf(Operator_Convert(), "password"); }
String NSURL::Path() { return TextOf(Operator_Convert(), "path"); }
String NSURL::PathExtension() { return TextOf(Operator_Convert(), "pathExtension"); }

int64_t NSURL::Port() {
  id port = Send<id>(Operator_Convert(), "port");
  return Send<NSInteger>(port, "integerValue");
}

String NSURL::Query() { return TextOf(Operator_Convert(), "query"); }
String NSURL::RelativePath() { return TextOf(Operator_Convert(), "relativePath"); }
String NSURL::RelativeString() { return TextOf(Operator_Convert(), "relativeString"); }
Ref<NSURL> NSURL::ResolveSymlinks() { return URLOf(Operator_Convert(), "URLByResolvingSymlinksInPath"); }
String NSURL::Scheme() { return TextOf(Operator_Convert(), "scheme"); }
Ref<NSURL> NSURL::StandardizedPathURL() { return URLOf(Operator_Convert(), "URLByStandardizingPath"); }
Ref<NSURL> NSURL::StandardizedURL() { return URLOf(Operator_Convert(), "standardizedURL"); }
String NSURL::User() { return TextOf(Operator_Convert(), "user"); }

}  // namespace Foundation
