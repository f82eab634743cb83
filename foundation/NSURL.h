// Wrapper of a Cocoa URL: a network address or a file location.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/core/NSObject.h"

class FolderItem;

namespace Foundation {

class NSArray;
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

  // Class messages.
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
