/*
 * Implements arrays and string-keyed dictionaries that own one reference to each object they hold
 * and give it up in dealloc. The factory methods return autoreleased containers.
 */
#include "Foundation/NSArray.h"

NSArray::NSArray(std::vector<NSObject*> objects) {
  for (NSObject* object : objects) {
    // Null entries are dropped, so later objects move down: {a, null, b} becomes a two-element
    // array.
    if (object) objects_.push_back(NSRetain(object));
  }
}

NSArray* NSArray::arrayWithObjects(std::vector<NSObject*> objects) {
  return NSAutorelease(new NSArray(std::move(objects)));
}

NSArray* NSArray::arrayWithStrings(const std::vector<std::string>& texts) {
  NSArray* array = new NSArray();
  // The reference from new becomes the array's own, so no further retain is needed.
  for (const std::string& text : texts) array->objects_.push_back(new NSString(text));
  return NSAutorelease(array);
}

std::string NSArray::description() const {
  std::string out = "(";
  for (size_t i = 0; i < objects_.size(); ++i) {
    out += (i ? ", " : "") + objects_[i]->description();
  }
  return out + ")";
}

void NSArray::dealloc() {
  for (NSObject* object : objects_) object->release();
  objects_.clear();
  NSObject::dealloc();
}

NSDictionary::NSDictionary(std::map<std::string, NSObject*> entries) {
  for (auto& entry : entries) {
    // The source map's keys are unique, so each emplace inserts and no retained value is lost. A
    // null value leaves its key out.
    if (entry.second) entries_.emplace(entry.first, NSRetain(entry.second));
  }
}

NSDictionary* NSDictionary::dictionaryWithEntries(std::map<std::string, NSObject*> entries) {
  return NSAutorelease(new NSDictionary(std::move(entries)));
}

NSDictionary* NSDictionary::dictionaryWithStrings(const std::map<std::string, std::string>& texts) {
  NSDictionary* dictionary = new NSDictionary();
  for (auto& entry : texts) dictionary->entries_.emplace(entry.first, new NSString(entry.second));
  return NSAutorelease(dictionary);
}

NSObject* NSDictionary::objectForKey(const std::string& key) const {
  auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : found->second;
}

NSString* NSDictionary::stringForKey(const std::string& key) const {
  // A value of another class gives null, just as a missing key does.
  return dynamic_cast<NSString*>(objectForKey(key));
}

std::string NSDictionary::description() const {
  std::string out = "{";
  for (auto& entry : entries_) {
    // Once out is longer than the opening brace, an entry has been written. Two entries give "{ a
    // = 1; b = 2; }", none gives "{}".
    out += (out.size() > 1 ? "; " : " ") + entry.first + " = " + entry.second->description();
  }
  return out + (entries_.empty() ? "}" : "; }");
}

void NSDictionary::dealloc() {
  for (auto& entry : entries_) entry.second->release();
  entries_.clear();
  NSObject::dealloc();
}
