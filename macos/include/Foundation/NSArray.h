// Immutable ordered and keyed collections that retain what they hold.
#ifndef MACOS_FOUNDATION_NSARRAY_H_
#define MACOS_FOUNDATION_NSARRAY_H_

#include <map>
#include <string>
#include <vector>

#include "Foundation/NSString.h"

class NSArray : public NSObject {
 public:
  explicit NSArray(std::vector<NSObject*> objects = {});
  // arrayWithObjects: autoreleased; nil elements are skipped.
  static NSArray* arrayWithObjects(std::vector<NSObject*> objects);
  // An array of strings made from UTF-8 texts.
  static NSArray* arrayWithStrings(const std::vector<std::string>& texts);

  NSUInteger count() const { return objects_.size(); }
  NSObject* objectAtIndex(NSUInteger index) const { return objects_.at(index); }
  const std::vector<NSObject*>& objects() const { return objects_; }
  std::string description() const override;

 protected:
  void dealloc() override;

 private:
  std::vector<NSObject*> objects_;
};

// A dictionary keyed by text (the keys the programs use are all strings).
class NSDictionary : public NSObject {
 public:
  explicit NSDictionary(std::map<std::string, NSObject*> entries = {});
  static NSDictionary* dictionaryWithEntries(std::map<std::string, NSObject*> entries);
  // A dictionary of strings made from UTF-8 texts.
  static NSDictionary* dictionaryWithStrings(const std::map<std::string, std::string>& texts);

  NSUInteger count() const { return entries_.size(); }
  // objectForKey: nil when absent.
  NSObject* objectForKey(const std::string& key) const;
  // The value for `key` when it is a string, else nil.
  NSString* stringForKey(const std::string& key) const;
  const std::map<std::string, NSObject*>& entries() const { return entries_; }
  std::string description() const override;

 protected:
  void dealloc() override;

 private:
  std::map<std::string, NSObject*> entries_;
};

#endif  // MACOS_FOUNDATION_NSARRAY_H_
