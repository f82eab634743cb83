// Wrapper of a Cocoa immutable dictionary, with the file-attribute getters
// Cocoa adds to it. Values are handed out as raw object pointers unless a
// typed getter wraps them.
#pragma once

#include <cstdint>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSArray;
class NSDate;
class NSEnumerator;
class NSNumber;
class NSString;
class NSURL;

class NSDictionary : public NSObject, public virtual NSPropertyList {
 public:
  using NSObject::Constructor;

  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // Class messages; tested: Nil for a nil answer, else retained.
  static Ref<NSDictionary> Create();                                 // "dictionary"
  static Ref<NSDictionary> CreateFromObject(id key, id object);     // pointers sent unchanged
  static Ref<NSDictionary> CreateFromURL(const Ref<NSURL>& url);   // Nil URL: Nil, nothing sent

  // Array and enumerator results are made first: a nil answer gives a
  // wrapper around nil.
  virtual Ref<NSArray> AllKeys();
  virtual Ref<NSArray> AllKeys(const Ref<NSObject>& object);  // "allKeysForObject:"
  virtual Ref<NSArray> AllValues();
  // "dictionaryWithObjects:forKeys:", retained. Nil keys raise with a message,
  // Nil values without one.
  virtual void Constructor(const Ref<NSArray>& keys, const Ref<NSArray>& values);
  // "initWithDictionary:", adopted; a Nil dictionary stands for an empty one.
  virtual void Constructor(const Ref<NSDictionary>& dictionary);
  // "dictionaryWithObject:forKey:", retained: maps key to value.
  virtual void Constructor(const Ref<NSObject>& key, const Ref<NSObject>& value);
  // "initWithContentsOfFile:" with the path's text, adopted.
  virtual void Constructor(const Ref<NSString>& path);
  // "initWithContentsOfURL:", adopted.
  virtual void Constructor(const Ref<NSURL>& url);
  virtual Ref<NSDictionary> Copy();  // "copy", adopted

  // File attributes. Dates and numbers are Nil when absent, strings a wrapper
  // around nil; a value of another class counts as absent. The scalar ones
  // answer Cocoa's value unchanged, its own value for a missing attribute.
  virtual Ref<NSDate> FileCreationDate();
  virtual bool FileExtensionHidden();
  virtual Ref<NSNumber> FileGroupOwnerAccountID();
  virtual Ref<NSString> FileGroupOwnerAccountName();
  virtual uint32_t FileHFSCreatorCode();
  virtual uint32_t FileHFSTypeCode();
  virtual bool FileIsAppendOnly();
  virtual bool FileIsImmutable();
  virtual Ref<NSDate> FileModificationDate();
  virtual Ref<NSNumber> FileOwnerAccountID();
  virtual Ref<NSString> FileOwnerAccountName();
  virtual uint64_t FilePosixPermissions();
  virtual uint64_t FileSize();
  virtual uint64_t FileSystemFileNumber();
  virtual int64_t FileSystemNumber();
  virtual Ref<NSString> FileType();

  // Key lookups through Value. A Nil key wrapper raises NilObjectException.
  virtual bool HasKey(const Ref<NSObject>& key);
  virtual bool IsEqual(const Ref<NSDictionary>& other);  // sent as nil
  virtual Ref<NSEnumerator> KeyEnumerator();
  // The value as a string or URL wrapper (retained); Nil when the key is
  // absent or its value is of another class.
  virtual Ref<NSString> NSStringValue(const Ref<NSObject>& key);
  virtual Ref<NSURL> NSURLValue(const Ref<NSObject>& key);
  // "objectForKey:", raw. A nil key raises "key cannot be nil.".
  virtual id Value(id key);
  virtual Ref<NSEnumerator> ValueEnumerator();  // "objectEnumerator"
  // "writeToURL:atomically:"; a Nil URL is sent as nil. Failure is false.
  virtual bool WriteToURL(const Ref<NSURL>& url, bool atomically);

  uint64_t Count();  // "count"

 protected:
  // The checks of the constructor from arrays, in order: Nil keys with the
  // constructor's message, then Nil values with none.
  static void CheckKeysAndValues(const Ref<NSArray>& keys, const Ref<NSArray>& values);

 private:
  // NilObjectException "<name> cannot be nil." for a Nil wrapper or nil pointer.
  template <class T>
  static void RequireNonNilArgument(const Ref<T>& value, const String& name) {
    if (!value) RaiseNil(name);
  }
  static void RequireNonNilArgument(id value, const String& name) {
    if (value == nullptr) RaiseNil(name);
  }
  [[noreturn]] static void RaiseNil(const String& name);

  static inline Foundation::ClassRef ClassRef{"NSDictionary"};
};

}  // namespace Foundation
