// Pasteboards: named pasteboards (the drag pasteboard among them) that hold,
// for each declared type in order, a string, data, a property list or a URL.
//
// AppKit's lazy rule: a type may be declared with an owner and no data yet;
// when a reader asks for that type, the owner is asked first
// (pasteboard:provideDataForType:) to set it. The pasteboard retains the
// owner until its types are declared anew (or the pasteboard goes), so that a
// promise never outlives the object that keeps it.
#ifndef MACOS_APPKIT_NSPASTEBOARD_H_
#define MACOS_APPKIT_NSPASTEBOARD_H_

#include <string>
#include <vector>

#include "Foundation/NSArray.h"
#include "Foundation/NSData.h"

class NSURL;

// Type names (their published values).
extern const char* const NSStringPboardType;
extern const char* const NSFilenamesPboardType;
extern const char* const NSURLPboardType;
extern const char* const NSFilesPromisePboardType;
extern const char* const NSPasteboardTypeString;
// Pasteboard names.
extern const char* const NSGeneralPboard;
extern const char* const NSDragPboard;

class NSPasteboard;

// What an owner of promised types implements.
class NSPasteboardOwner {
 public:
  // pasteboard:provideDataForType: sets the data of `type` on `sender`
  // (or nothing, and the reader gets nil).
  virtual void pasteboard(NSPasteboard* sender, NSString* type) = 0;

 protected:
  ~NSPasteboardOwner() = default;
};

class NSPasteboard : public NSObject {
 public:
  // pasteboardWithName: the one pasteboard of that name, made on first use;
  // it lives until releaseGlobally.
  static NSPasteboard* pasteboardWithName(const NSString* name);
  // pasteboardWithUniqueName: a new pasteboard of a name of its own.
  static NSPasteboard* pasteboardWithUniqueName();
  // Forgets the name; the pasteboard goes when its last reference does.
  void releaseGlobally();
  NSString* name() const { return NSStr(name_); }

  // declareTypes:owner: replaces every type and all data with `types` (of
  // strings; duplicates kept once) promised by `owner` (may be nil), and
  // answers the new change count.
  NSInteger declareTypes(NSArray* types, NSObject* owner);
  // addTypes:owner: appends the types not yet declared, promised by
  // `owner`; answers the change count.
  NSInteger addTypes(NSArray* types, NSObject* owner);
  NSInteger changeCount() const { return change_count_; }

  // The setters answer NO, storing nothing, when `type` was not declared.
  // The value is retained; what a type held before is released.
  BOOL setData(NSData* data, NSString* type);
  BOOL setString(NSString* string, NSString* type);
  // Arrays, dictionaries, strings and data, nested as they may be.
  BOOL setPropertyList(NSObject* plist, NSString* type);
  // What NSURL's writeToPasteboard: stores.
  BOOL setURL(const NSURL* url, NSString* type);

  // The declared types in order (an autoreleased array of strings).
  NSArray* types() const;
  // Readers, with the lazy rule. nil when the type is not declared, nothing
  // was set for it, or what it holds cannot be read that way: a string reads
  // as data (UTF-8) and data that is UTF-8 as a string; a URL reads as its
  // text and as the property list [text, ""]; a string is a property list.
  NSData* dataForType(NSString* type);
  NSString* stringForType(NSString* type);
  NSObject* propertyListForType(NSString* type);

  // What a type holds after the lazy rule, as it was set (for programs that
  // show a pasteboard); `value` is not retained for the caller.
  struct Item {
    enum Kind { kNone, kData, kString, kPropertyList, kURL } kind = kNone;
    NSObject* value = nullptr;
  };
  Item itemForType(NSString* type);

 protected:
  void dealloc() override;

 private:
  explicit NSPasteboard(std::string name) : name_(std::move(name)) {}
  struct Entry {
    std::string type;
    NSObject* owner = nullptr;
    Item item;
    bool providing = false;  // the owner is being asked right now
  };
  Entry* Find(const std::string& type);
  BOOL Store(NSString* type, Item::Kind kind, NSObject* value);
  void ClearEntries();

  std::string name_;
  std::vector<Entry> entries_;
  NSInteger change_count_ = 0;
};

#endif  // MACOS_APPKIT_NSPASTEBOARD_H_
