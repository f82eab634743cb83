// Wrapper of a Cocoa URL: a network address or a file location.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/core/NSObject.h"

class FolderItem;

namespace Foundation {

class NSArray;
class NSData;
class NSDictionary;
class NSError;
class NSString;

class NSURL : public NSObject {
 public:
  using NSObject::Constructor;
  using NSObject::Operator_Convert;
  ~NSURL() override;

  // Own operations, after the root's. URL results are tested: Nil for a nil
  // answer, else a new wrapper retaining it.
  virtual Ref<NSURL> AppendComponent(const String& component);
  virtual Ref<NSURL> AppendComponent(const String& component, bool isDirectory);
  virtual Ref<NSURL> AppendExtension(const String& extension);
  virtual Ref<NSURL> BaseURL();  // Nil without a base
  // Bookmark data of this URL; a Nil key list asks for no values; the error
  // is dropped. Tested.
  virtual Ref<NSData> BookmarkData(uint32_t options, const Ref<NSArray>& keys, const Ref<NSURL>& relativeTo);
  // Resolves bookmark data, adopted (a wrapper around nil when it cannot);
  // isStale is set only when Cocoa sets it; the error is dropped.
  virtual void Constructor(const Ref<NSData>& bookmark, uint32_t options, const Ref<NSURL>& relativeTo,
                           bool& isStale);
  // "URLWithString:" to NSURL (looked up at this call), retained; text that
  // Cocoa refuses leaves a wrapper around nil.
  virtual void Constructor(const String& text);
  // "initWithString:relativeToURL:", adopted; a Nil base is sent as nil.
  virtual void Constructor(const String& text, const Ref<NSURL>& base);
  // "initWithScheme:host:path:", adopted.
  virtual void Constructor(const String& scheme, const String& host, const String& path);
  virtual Ref<NSURL> DeleteExtension();
  virtual Ref<NSURL> DeleteLastComponent();
  virtual bool IsEqual(id other);  // "isEqual:" with the pointer unchanged
  // To text: absoluteString.
  virtual operator String();
  // From text: the receiver's own Constructor(String).
  virtual void Operator_Convert(const String& text);
  virtual Ref<NSArray> PathComponents();  // made first
  // A new string wrapper holding the extension's text ("" when none).
  virtual Ref<NSString> pathExtension();
  virtual String ResourceSpecifier();
  // The value stored for the key, raw; nil when there is none or Cocoa
  // answers NO. The error is dropped.
  virtual id ResourceValuePtr(const String& key);
  // Made first; a Nil key list asks for no keys; no error address.
  virtual Ref<NSDictionary> ResourceValues(const Ref<NSArray>& keys);
  // A Nil value raises NilObjectException before anything is sent.
  virtual bool SetResourceValue(const String& key, const Ref<NSObject>& value, Ref<NSError>& error);
  // A Nil dictionary sets nothing.
  virtual bool SetResourceValues(const Ref<NSDictionary>& values, Ref<NSError>& error);
  virtual bool StartAccessingSecurityScopedResource();
  // The message answers nothing: always False.
  virtual bool StopAccessingSecurityScopedResource();

  // Class messages. By-reference errors are replaced only when Cocoa reports
  // one; Nil URL and data arguments are sent as nil.
  // The bookmark data stored in the file at url; tested.
  static Ref<NSData> BookmarkData(const Ref<NSURL>& url, Ref<NSError>& error);
  static Ref<NSURL> CreateWithBookmark(const Ref<NSData>& bookmark, uint32_t options, const Ref<NSURL>& relativeTo,
                                       bool& isStale, Ref<NSError>& error);
  // The values stored in bookmark data (all of them for Nil keys); tested.
  static Ref<NSDictionary> ResourceValues(const Ref<NSArray>& keys, const Ref<NSData>& bookmark);
  static bool WriteBookmark(const Ref<NSData>& bookmark, const Ref<NSURL>& url, uint32_t options,
                            Ref<NSError>& error);
  static Ref<NSURL> Create(const String& text, const Ref<NSURL>& base);  // base Nil: nil
  static Ref<NSURL> CreateWithString(const String& text);
  // Nil for a Nil path or one that equals Nil, without a message; otherwise
  // made first.
  static Ref<NSURL> CreateWithPath(const Ref<NSString>& path, bool isDirectory);

  // Read-only properties. Text answers read "" for nil.
  String absoluteString();
  Ref<NSURL> absoluteURL();
  Ref<NSURL> FilePathURL();
  Ref<NSURL> FileReferenceURL();
  String Fragment();
  String Host();
  bool IsDirectory();  // False when the value cannot be read
  bool IsFile();
  bool IsFileReference();
  bool IsReachable();  // the error is dropped
  // The file item of the URL (path kind URL); Nil for a Nil URL. A URL that
  // names no local file raises UnsupportedFormatException.
  static std::shared_ptr<FolderItem> Item(const Ref<NSURL>& url);
  String LastPathComponent();
  String ParameterString();
  String Password();
  String Path();
  String PathExtension();
  int64_t Port();  // 0 without one
  String Query();
  String RelativePath();
  String RelativeString();
  Ref<NSURL> ResolveSymlinks();
  String Scheme();
  Ref<NSURL> StandardizedPathURL();
  Ref<NSURL> StandardizedURL();
  String User();

 private:
  static inline Foundation::ClassRef ClassRef{"NSURL"};
};

}  // namespace Foundation
