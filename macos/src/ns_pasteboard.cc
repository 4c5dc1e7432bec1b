/*
 * Keeps named pasteboards in a process-wide registry, each with a list of declared types and at
 * most one value per type. A type must be declared before a setter can store under it. Readers go
 * through itemForType, which first lets the owner supply a value that is still absent, and then
 * convert between kinds where they can. The mutex covers the registry alone, not the entries of a
 * pasteboard.
 */
#include "AppKit/NSPasteboard.h"

#include <atomic>
#include <map>
#include <mutex>

#include "Foundation/NSURL.h"

const char* const NSStringPboardType = "NSStringPboardType";
const char* const NSFilenamesPboardType = "NSFilenamesPboardType";
const char* const NSURLPboardType = "Apple URL pasteboard type";
const char* const NSFilesPromisePboardType = "Apple files promise pasteboard type";
const char* const NSPasteboardTypeString = "public.utf8-plain-text";
const char* const NSGeneralPboard = "Apple CFPasteboard general";
const char* const NSDragPboard = "Apple CFPasteboard drag";

namespace {

// Allocated once and not freed, so it stays usable while static objects are destroyed at exit.
std::mutex& RegistryLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Name to pasteboard; each holds one reference. Never destroyed, like the
// pasteboard server.
std::map<std::string, NSPasteboard*>& Registry() {
  static auto* registry = new std::map<std::string, NSPasteboard*>;
  return *registry;
}

}  // namespace

NSPasteboard* NSPasteboard::pasteboardWithName(const NSString* name) {
  // A null name stands for the general pasteboard.
  const std::string key = name ? name->string() : NSGeneralPboard;
  std::lock_guard<std::mutex> hold(RegistryLock());
  // Looking up a new name inserts a null slot, which the next line fills through this reference.
  // The reference from `new` belongs to the registry; callers get the pointer without one of their
  // own.
  NSPasteboard*& pasteboard = Registry()[key];
  if (!pasteboard) pasteboard = new NSPasteboard(key);
  return pasteboard;
}

NSPasteboard* NSPasteboard::pasteboardWithUniqueName() {
  // The atomic counter gives concurrent callers different names: "unique-1", then "unique-2". Each
  // such pasteboard stays registered until releaseGlobally.
  static std::atomic<unsigned long> next{1};
  return pasteboardWithName(NSStr("Apple CFPasteboard unique-" + std::to_string(next++)));
}

void NSPasteboard::releaseGlobally() {
  {
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto found = Registry().find(name_);
    // A second call, or one after the name went to another pasteboard, finds no match here and so
    // cannot drop the registry's reference twice.
    if (found == Registry().end() || found->second != this) return;
    Registry().erase(found);
  }
  // Done outside the lock: this may be the last reference, and dealloc releases owners and values
  // whose own dealloc could come back to the registry, whose mutex is not recursive.
  release();
}

// Discards the old values, even for types declared again, and raises the count by one. Adding
// types or storing values leaves the count as it is.
NSInteger NSPasteboard::declareTypes(NSArray* types, NSObject* owner) {
  ClearEntries();
  ++change_count_;
  addTypes(types, owner);
  return change_count_;
}

NSInteger NSPasteboard::addTypes(NSArray* types, NSObject* owner) {
  if (!types) return change_count_;
  for (NSObject* object : types->objects()) {
    auto* type = dynamic_cast<NSString*>(object);
    // A type already present keeps its first owner and its value; elements that are not strings
    // are skipped.
    if (!type || Find(type->string())) continue;
    Entry entry;
    entry.type = type->string();
    entry.owner = NSRetain(owner);
    entries_.push_back(entry);
  }
  return change_count_;
}

// The pointer leads into a vector, so adding types or clearing the entries may leave it dangling.
NSPasteboard::Entry* NSPasteboard::Find(const std::string& type) {
  for (Entry& entry : entries_) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

// Answers NO for a type that was not declared and for a null value, which leaves the old value in
// place.
BOOL NSPasteboard::Store(NSString* type, Item::Kind kind, NSObject* value) {
  Entry* entry = type ? Find(type->string()) : nullptr;
  if (!entry || !value) return NO;
  // Retained before the old value is released, since both may be the same object.
  value->retain();
  NSRelease(entry->item.value);
  entry->item.kind = kind;
  entry->item.value = value;
  return YES;
}

BOOL NSPasteboard::setData(NSData* data, NSString* type) { return Store(type, Item::kData, data); }

BOOL NSPasteboard::setString(NSString* string, NSString* type) {
  return Store(type, Item::kString, string);
}

BOOL NSPasteboard::setPropertyList(NSObject* plist, NSString* type) {
  return Store(type, Item::kPropertyList, plist);
}

BOOL NSPasteboard::setURL(const NSURL* url, NSString* type) {
  return Store(type, Item::kURL, const_cast<NSURL*>(url));
}

NSArray* NSPasteboard::types() const {
  std::vector<std::string> names;
  for (const Entry& entry : entries_) names.push_back(entry.type);
  return NSArray::arrayWithStrings(names);
}

NSPasteboard::Item NSPasteboard::itemForType(NSString* type) {
  if (!type) return Item();
  const std::string name = type->string();
  Entry* entry = Find(name);
  if (!entry) return Item();
  auto* owner = dynamic_cast<NSPasteboardOwner*>(entry->owner);
  // `providing` keeps an owner that reads this same type while answering from being asked again
  // without end.
  if (entry->item.kind == Item::kNone && owner && !entry->providing) {
    // The owner may declare anew while it answers, so look the entry up again.
    entry->providing = true;
    // If the owner declares anew, the entry's reference to it goes; this one keeps it alive until
    // its method returns.
    NSObject* keep = NSRetain(entry->owner);
    owner->pasteboard(this, type);
    NSRelease(keep);
    entry = Find(name);
    if (!entry) return Item();
    entry->providing = false;
  }
  // The copy carries no reference of its own, which is why the readers retain and autorelease what
  // they pass on.
  return entry->item;
}

namespace {
// Readers answer autoreleased objects, as on macOS: what they answer stays
// valid after the pasteboard changes.
template <class T>
T* Autoreleased(T* object) {
  return NSAutorelease(NSRetain(object));
}
}  // namespace

NSData* NSPasteboard::dataForType(NSString* type) {
  const Item item = itemForType(type);
  switch (item.kind) {
    case Item::kData:
      return Autoreleased(static_cast<NSData*>(item.value));
    case Item::kString:
      return NSAutorelease(new NSData(static_cast<NSString*>(item.value)->string()));
    default:
      return nullptr;
  }
}

NSString* NSPasteboard::stringForType(NSString* type) {
  const Item item = itemForType(type);
  switch (item.kind) {
    case Item::kString:
      return Autoreleased(static_cast<NSString*>(item.value));
    case Item::kData: {
      const NSData* data = static_cast<NSData*>(item.value);
      return NSString::stringWithUTF8Bytes(data->bytes(), data->length());
    }
    case Item::kURL:
      return static_cast<NSURL*>(item.value)->absoluteString();
    case Item::kPropertyList:
      // A property list may be any object; the cast lets only a string through.
      return Autoreleased(dynamic_cast<NSString*>(item.value));
    default:
      return nullptr;
  }
}

NSObject* NSPasteboard::propertyListForType(NSString* type) {
  const Item item = itemForType(type);
  switch (item.kind) {
    case Item::kPropertyList:
    case Item::kString:
      return Autoreleased(item.value);
    case Item::kURL:
      return NSArray::arrayWithStrings({static_cast<NSURL*>(item.value)->description(), ""});
    default:
      return nullptr;
  }
}

void NSPasteboard::ClearEntries() {
  // The list is emptied before anything is released, so a dealloc that calls back into this
  // pasteboard does not change the vector being walked.
  std::vector<Entry> old;
  old.swap(entries_);
  for (Entry& entry : old) {
    NSRelease(entry.item.value);
    NSRelease(entry.owner);
  }
}

void NSPasteboard::dealloc() {
  ClearEntries();
  NSObject::dealloc();
}
