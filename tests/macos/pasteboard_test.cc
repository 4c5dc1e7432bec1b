// Pasteboards: named pasteboards, declared types in order, the readers'
// conversions, and AppKit's lazy rule (an owner asked when a reader wants a
// type whose data is not set yet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppKit/AppKit.h"

namespace {

// Checks what a pasteboard keeps and hands out: types in declared order, the values set for them,
// and values an owner supplies when a reader asks. The fixture gives every test a pasteboard of
// its own. Owner plays a program that promises a type: the pasteboard calls it during a read, and
// it sets the value from within that call. declareTypes drops earlier types and values while
// addTypes keeps them, and a value can be set only once its type is declared. TypeNames turns the
// type list into plain strings for comparison.
std::vector<std::string> TypeNames(NSPasteboard* pasteboard) {
  std::vector<std::string> names;
  for (NSObject* type : pasteboard->types()->objects())
    names.push_back(static_cast<NSString*>(type)->string());
  return names;
}

// Provides "lazy" as a string and records what it is asked.
class Owner : public NSObject, public NSPasteboardOwner {
 public:
  // One entry for each request, in order, so tests can tell a value that was kept from one asked
  // for again.
  std::vector<std::string> asked;
  // When false, the owner notes the request but sets no value.
  bool answer = true;
  void pasteboard(NSPasteboard* sender, NSString* type) override {
    // Noted before the decision to answer, so that refused requests count too.
    asked.push_back(type->string());
    if (!answer) return;
    // A reader inside the owner's answer must not ask the owner again.
    EXPECT_EQ(sender->stringForType(type), nullptr);
    sender->setString(NSStr("provided " + type->string()), type);
  }
};

class PasteboardTest : public ::testing::Test {
 protected:
  // A unique name means no types or values are left over from another test.
  void SetUp() override { pasteboard_ = NSPasteboard::pasteboardWithUniqueName(); }
  void TearDown() override { pasteboard_->releaseGlobally(); }
  // As a member it exists before SetUp and drains only after TearDown, so autoreleased objects
  // last for the whole test.
  NSAutoreleasePool pool_;
  NSPasteboard* pasteboard_ = nullptr;
};

TEST_F(PasteboardTest, NamedPasteboardsAreOnePerNameAndKeepTheirPublishedNames) {
  NSPasteboard* drag = NSPasteboard::pasteboardWithName(NSStr(NSDragPboard));
  // The same text gives the same pasteboard, whether it comes from the constant or is spelled out.
  EXPECT_EQ(drag, NSPasteboard::pasteboardWithName(NSStr("Apple CFPasteboard drag")));
  EXPECT_NE(drag, NSPasteboard::pasteboardWithName(NSStr(NSGeneralPboard)));
  EXPECT_NE(pasteboard_, NSPasteboard::pasteboardWithUniqueName());
  // Names and types are matched by their text, so the exact wording of these constants matters and
  // must not change.
  EXPECT_STREQ(NSStringPboardType, "NSStringPboardType");
  EXPECT_STREQ(NSFilenamesPboardType, "NSFilenamesPboardType");
  EXPECT_STREQ(NSURLPboardType, "Apple URL pasteboard type");
  EXPECT_STREQ(NSFilesPromisePboardType, "Apple files promise pasteboard type");
  EXPECT_STREQ(NSPasteboardTypeString, "public.utf8-plain-text");
}

TEST_F(PasteboardTest, DeclareReplacesAndAddAppendsInOrderOnce) {
  pasteboard_->declareTypes(NSArray::arrayWithStrings({"a", "b"}), nullptr);
  pasteboard_->setString(NSStr("old"), NSStr("a"));
  // Declaring anew forgets "a" and "b" together with the value "old", and returns the new change
  // count.
  const NSInteger count = pasteboard_->declareTypes(NSArray::arrayWithStrings({"c"}), nullptr);
  EXPECT_EQ(count, pasteboard_->changeCount());
  EXPECT_EQ(pasteboard_->stringForType(NSStr("a")), nullptr);
  // Starting from "c", this adds "d", skips "c", adds "e" and skips the second "d". The change
  // count stays as it was, since only a new declaration raises it.
  pasteboard_->addTypes(NSArray::arrayWithStrings({"d", "c", "e", "d"}), nullptr);
  EXPECT_EQ(TypeNames(pasteboard_), (std::vector<std::string>{"c", "d", "e"}));
  EXPECT_EQ(pasteboard_->changeCount(), count);
}

TEST_F(PasteboardTest, SettersNeedADeclaredTypeAndReadersConvert) {
  EXPECT_FALSE(pasteboard_->setString(NSStr("x"), NSStr("undeclared")));
  pasteboard_->declareTypes(NSArray::arrayWithStrings({"s", "d", "bad", "p", "u"}), nullptr);
  ASSERT_TRUE(pasteboard_->setString(NSStr("text"), NSStr("s")));
  // The length is given because the data has a zero byte in the middle. All 5 bytes must come
  // back, not just the 2 before it.
  ASSERT_TRUE(pasteboard_->setData(NSData::dataWithBytes("by\0te", 5), NSStr("d")));
  // The byte 0xff cannot occur in UTF-8. Storing it works, but reading it as a string gives null.
  ASSERT_TRUE(pasteboard_->setData(NSData::dataWithBytes("\xff", 1), NSStr("bad")));
  ASSERT_TRUE(pasteboard_->setPropertyList(NSArray::arrayWithStrings({"one"}), NSStr("p")));
  // A URL is written under its own type, which is not declared yet, so this write leaves nothing
  // behind.
  NSURL::URLWithString(NSStr("https://example.test/a"))->writeToPasteboard(pasteboard_);
  EXPECT_EQ(pasteboard_->stringForType(NSStr("u")), nullptr);  // NSURLPboardType not declared

  // A string can be read as data, and data as a string if it is valid UTF-8.
  EXPECT_EQ(pasteboard_->dataForType(NSStr("s"))->byteString(), "text");
  EXPECT_EQ(pasteboard_->stringForType(NSStr("d"))->string(), std::string("by\0te", 5));
  EXPECT_EQ(pasteboard_->stringForType(NSStr("bad")), nullptr);
  // The array under "p" has no conversion to data and can be read only as a property list.
  EXPECT_EQ(pasteboard_->dataForType(NSStr("p")), nullptr);
  EXPECT_EQ(pasteboard_->propertyListForType(NSStr("p"))->description(), "(one)");
  EXPECT_EQ(pasteboard_->propertyListForType(NSStr("s"))->description(), "text");
  EXPECT_EQ(pasteboard_->stringForType(NSStr("u")), nullptr);  // declared, never set

  // Adding the type keeps the earlier ones, and the same write as before now takes effect.
  pasteboard_->addTypes(NSArray::arrayWithStrings({NSURLPboardType}), nullptr);
  NSURL::URLWithString(NSStr("https://example.test/a"))->writeToPasteboard(pasteboard_);
  EXPECT_EQ(NSURL::URLFromPasteboard(pasteboard_)->absoluteString()->string(),
            "https://example.test/a");
  EXPECT_EQ(pasteboard_->stringForType(NSStr(NSURLPboardType))->string(), "https://example.test/a");
}

TEST_F(PasteboardTest, OwnerIsAskedForUnsetTypesWhenReadAndOnlyThen) {
  Owner* owner = new Owner;
  pasteboard_->declareTypes(NSArray::arrayWithStrings({"lazy", "set"}), owner);
  EXPECT_EQ(owner->retainCount(), 3u);  // once for each type it promises
  pasteboard_->setString(NSStr("at once"), NSStr("set"));
  EXPECT_TRUE(owner->asked.empty());

  EXPECT_EQ(pasteboard_->stringForType(NSStr("set"))->string(), "at once");
  // This read makes the pasteboard call the owner, which sets the value on the spot. The read of
  // the data below finds it already there.
  EXPECT_EQ(pasteboard_->stringForType(NSStr("lazy"))->string(), "provided lazy");
  EXPECT_EQ(pasteboard_->dataForType(NSStr("lazy"))->byteString(), "provided lazy");
  EXPECT_EQ(owner->asked, std::vector<std::string>{"lazy"});  // asked once, then held
  EXPECT_EQ(pasteboard_->stringForType(NSStr("never declared")), nullptr);

  // An owner that writes nothing leaves the type empty and is asked again.
  owner->answer = false;
  // Promises "silent" in addition; the value given for "lazy" remains.
  pasteboard_->addTypes(NSArray::arrayWithStrings({"silent"}), owner);
  EXPECT_EQ(pasteboard_->dataForType(NSStr("silent")), nullptr);
  // Still unset after the refusal, so this second look asks the owner once more and adds the
  // second "silent" to its list.
  EXPECT_EQ(pasteboard_->itemForType(NSStr("silent")).kind, NSPasteboard::Item::kNone);
  EXPECT_EQ(owner->asked, (std::vector<std::string>{"lazy", "silent", "silent"}));

  // Types declared without an owner ask nobody.
  pasteboard_->declareTypes(NSArray::arrayWithStrings({"lazy"}), nullptr);
  EXPECT_EQ(pasteboard_->stringForType(NSStr("lazy")), nullptr);
  EXPECT_EQ(owner->asked.size(), 3u);
  EXPECT_EQ(owner->retainCount(), 1u);  // held only while it had promises here
  owner->release();
}

TEST_F(PasteboardTest, ValuesAreRetainedWhileHeld) {
  NSData* data = new NSData("bytes");
  pasteboard_->declareTypes(NSArray::arrayWithStrings({"d"}), nullptr);
  pasteboard_->setData(data, NSStr("d"));
  EXPECT_EQ(data->retainCount(), 2u);
  // Declaring even the same type again drops its value, so the count falls from 2 to the test's
  // own 1.
  pasteboard_->declareTypes(NSArray::arrayWithStrings({"d"}), nullptr);
  EXPECT_EQ(data->retainCount(), 1u);
  data->release();
}

TEST(DraggingInfoTest, RetainsItsPasteboard) {
  NSAutoreleasePool pool;
  NSPasteboard* pasteboard = NSPasteboard::pasteboardWithUniqueName();
  NSDraggingInfo::Fields fields;
  fields.draggingPasteboard = pasteboard;
  fields.draggingLocation = NSMakePoint(3, 4);
  fields.draggingSourceOperationMask = NSDragOperationCopy | NSDragOperationMove;
  NSDraggingInfo* info = new NSDraggingInfo(fields);
  // Only the reference held by `info` is left afterwards, and it keeps the pasteboard alive for
  // the checks below.
  pasteboard->releaseGlobally();
  EXPECT_EQ(info->draggingPasteboard()->retainCount(), 1u);
  // Copy is 1 and move is 16, together 17.
  EXPECT_EQ(info->draggingSourceOperationMask(), 17u);
  EXPECT_EQ(info->draggingLocation().y, 4);
  info->release();
}

}  // namespace
