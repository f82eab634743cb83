#include "foundation/NSURL.h"

#include "foundation/NSArray.h"
#include "foundation/NSString.h"
#include "foundation/core/Results.h"
#include "platform/core/FolderItem.h"

namespace Foundation {

using objc::BOOL;
using objc::NSInteger;
using objc::Send;

namespace {

String TextOf(id receiver, const char* selector) {
  return String::FromCFString(Send<id>(receiver, selector));
}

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

void NSURL::Constructor(const String& text) {
  Class cls = NSClassFromString("NSURL");
  CFString string(text);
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
  CFString s(scheme), h(host), p(path);
  Constructor(Send<id>(object, "initWithScheme:host:path:", s, h, p), true);
}

Ref<NSURL> NSURL::DeleteExtension() { return URLOf(Operator_Convert(), "URLByDeletingPathExtension"); }

Ref<NSURL> NSURL::DeleteLastComponent() {
  return URLOf(Operator_Convert(), "URLByDeletingLastPathComponent");
}

bool NSURL::IsEqual(id other) { return Send<BOOL>(Operator_Convert(), "isEqual:", other) != objc::NO; }

NSURL::operator String() { return absoluteString(); }

void NSURL::Operator_Convert(const String& text) { Constructor(text); }

Ref<NSArray> NSURL::PathComponents() { return MadeFirst<NSArray>(Operator_Convert(), "pathComponents"); }

Ref<NSString> NSURL::pathExtension() {
  String text = TextOf(Operator_Convert(), "pathExtension");
  return Convert<NSString>(text);
}

String NSURL::ResourceSpecifier() { return TextOf(Operator_Convert(), "resourceSpecifier"); }

Ref<NSURL> NSURL::Create(const String& text, const Ref<NSURL>& base) {
  id baseObject = PointerOrNil(base);
  CFString string(text);
  return Tested<NSURL>(Send<id>(ClassRef(), "URLWithString:relativeToURL:", string, baseObject));
}

Ref<NSURL> NSURL::CreateWithString(const String& text) {
  CFString string(text);
  return Tested<NSURL>(Send<id>(ClassRef(), "URLWithString:", string));
}

Ref<NSURL> NSURL::CreateWithPath(const Ref<NSString>& path, bool isDirectory) {
  if (!path || path == Nil) return Nil;
  Ref<NSURL> result = Blank<NSURL>();
  CFString text{String(*path)};
  result->Constructor(Send<id>(ClassRef(), "fileURLWithPath:isDirectory:", text, isDirectory), false);
  return result;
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
  if (Send<BOOL>(self, "getResourceValue:forKey:error:", &value, key, nullptr) == objc::NO) return false;
  return Send<BOOL>(value, "boolValue") != objc::NO;
}

bool NSURL::IsFile() { return Send<BOOL>(Operator_Convert(), "isFileURL") != objc::NO; }
bool NSURL::IsFileReference() { return Send<BOOL>(Operator_Convert(), "isFileReferenceURL") != objc::NO; }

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
