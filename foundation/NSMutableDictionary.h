// Wrapper of a Cocoa mutable dictionary. It reads like the dictionary
// wrapper; the constructors that would otherwise make an immutable
// dictionary make a mutable one here.
#pragma once

#include <cstdint>

#include "foundation/NSDictionary.h"

namespace Foundation {

class NSMutableDictionary : public NSDictionary, public virtual NSPropertyList {
 public:
  using NSDictionary::Constructor;

  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // "alloc", then "initWithObjects:forKeys:", adopted. A Nil array raises
  // the plain NilObjectException (not the base's message for keys).
  void Constructor(const Ref<NSArray>& keys, const Ref<NSArray>& values) override;
  // "dictionaryWithObject:forKey:" to the mutable class, retained.
  void Constructor(const Ref<NSObject>& key, const Ref<NSObject>& value) override;
  // "dictionaryWithCapacity:", retained: an empty dictionary. The class is
  // looked up by name at each call; the capacity travels as its low 32 bits,
  // a negative one as 0.
  virtual void Constructor(int64_t capacity);
  // "alloc", then "initWithDictionary:", adopted; a Nil dictionary raises
  // NilObjectException.
  void Constructor(const Ref<NSDictionary>& dictionary) override;
  // "alloc", then "initWithDictionary:copyItems:", adopted; a Nil dictionary
  // raises NilObjectException.
  virtual void Constructor(const Ref<NSDictionary>& dictionary, bool copyItems);
  // "alloc", then "initWithContentsOfURL:", adopted; around nil for a URL that
  // cannot be read. A Nil URL raises NilObjectException.
  void Constructor(const Ref<NSURL>& url) override;

  // Class messages to the mutable class; tested: Nil on a nil answer, else
  // retained.
  static Ref<NSMutableDictionary> Create();  // "dictionary"
  // "dictionaryWithCapacity:"; the capacity as in the constructor.
  static Ref<NSMutableDictionary> CreateWithCapacity(int64_t capacity);
  // "dictionaryWithDictionary:"; Nil for a Nil dictionary, nothing sent.
  static Ref<NSMutableDictionary> CreateWithDictionary(const Ref<NSDictionary>& dictionary);
  // "dictionaryWithContentsOfFile:" with the path's own object; a Nil path
  // raises NilObjectException.
  static Ref<NSMutableDictionary> CreateWithFile(const Ref<NSString>& path);
  // "dictionaryWithObject:forKey:", the pointers sent unchanged.
  static Ref<NSMutableDictionary> CreateWithObject(id key, id value);
  // "dictionaryWithContentsOfURL:"; Nil for a Nil URL, nothing sent.
  static Ref<NSMutableDictionary> CreateWithURL(const Ref<NSURL>& url);

  // "addEntriesFromDictionary:"; a Nil dictionary raises NilObjectException
  // "Foundation.NSMutableDictionary.AddEntries: d cannot be nil.".
  virtual void AddEntries(const Ref<NSDictionary>& d);
  virtual void Clear();  // "removeAllObjects"
  // AddEntries(d), then this very wrapper: a + d changes a.
  virtual Ref<NSDictionary> Operator_Add(const Ref<NSDictionary>& d);
  // "removeObjectsForKeys:"; nothing for a Nil array.
  virtual void Remove(const Ref<NSArray>& keys);
  virtual void Remove(id key);  // "removeObjectForKey:"
  virtual void RemoveAll();     // "removeAllObjects"
  // "setDictionary:"; nothing for a Nil dictionary.
  virtual void Replace(const Ref<NSDictionary>& d);
  // Value(key) = value: "setObject:forKey:" under a new string holding the
  // key's text ("" for a key around nil), never the key's own object. A Nil
  // key raises NilObjectException.
  virtual void SetValue(const Ref<NSString>& key, id value);
  virtual void SetValue(id key, id value);  // both pointers unchanged

 private:
  static inline Foundation::ClassRef ClassRef{"NSMutableDictionary"};
};

// The + operator: AddEntries on the left side, which it answers.
inline Ref<NSDictionary> operator+(const Ref<NSMutableDictionary>& a, const Ref<NSDictionary>& d) {
  return a->Operator_Add(d);
}

}  // namespace Foundation
