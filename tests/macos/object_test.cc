// Ownership rules of the object runtime and formatted strings.
#include <gtest/gtest.h>

#include "Foundation/Foundation.h"
#include "macos/scoped_nsobject.h"

namespace {

// Counts its deallocations, so tests see exactly when the last release ran.
class Tracked : public NSObject {
 public:
  // The counter belongs to the test and must outlive the object. Several objects may share one
  // counter.
  explicit Tracked(int* deallocs) : deallocs_(deallocs) {}

 protected:
  void dealloc() override {
    // Counted before the base class runs, since the object's members may not be touched once it
    // has been deallocated.
    ++*deallocs_;
    NSObject::dealloc();
  }

 private:
  int* deallocs_;
};

TEST(NSObjectTest, RetainReleaseAndAutoreleaseFollowTheCounts) {
  int deallocs = 0;
  Tracked* object = new Tracked(&deallocs);
  EXPECT_EQ(object->retainCount(), 1u);
  object->retain();
  EXPECT_EQ(object->retainCount(), 2u);
  object->release();
  EXPECT_EQ(deallocs, 0);
  {
    NSAutoreleasePool pool;
    // Hands the last reference to the pool. The count drops only when the pool ends with this
    // block, so the object is still alive on the next lines.
    object->autorelease();
    EXPECT_EQ(NSAutoreleasePool::pendingCount(), 1u);
    EXPECT_EQ(deallocs, 0);
  }
  EXPECT_EQ(deallocs, 1);
}

TEST(ScopedNSObjectTest, HoldsOneReferenceUntilItGoesIsResetOrGivesItAway) {
  int deallocs = 0;
  {
    // Takes over the reference that new made without adding one, so the count stays 1.
    macos::scoped_nsobject<Tracked> held(new Tracked(&deallocs));
    EXPECT_EQ(held->retainCount(), 1u);
    // Moving hands the reference on: `held` becomes empty and nothing is retained or released.
    macos::scoped_nsobject<Tracked> moved(std::move(held));
    EXPECT_FALSE(held);
    EXPECT_EQ(moved->retainCount(), 1u);
  }
  EXPECT_EQ(deallocs, 1);

  macos::scoped_nsobject<Tracked> held(new Tracked(&deallocs));
  // Releases the object held so far, which raises the count of deallocations from 1 to 2, and
  // takes over the new one.
  held.reset(new Tracked(&deallocs));
  EXPECT_EQ(deallocs, 2);
  // Gives up the pointer without releasing the object, so the caller now owes the release.
  Tracked* given = held.release();
  EXPECT_FALSE(held);
  EXPECT_EQ(given->retainCount(), 1u);
  given->release();
  EXPECT_EQ(deallocs, 3);
}

TEST(NSObjectTest, InnerPoolDrainsFirstAndCollectionsRetainTheirElements) {
  int deallocs = 0;
  NSAutoreleasePool outer;
  Tracked* kept = new Tracked(&deallocs);
  NSArray* array;
  {
    NSAutoreleasePool inner;
    // The array is autoreleased into `inner`; the extra retain carries it past the end of that
    // pool.
    array = NSRetain(NSArray::arrayWithObjects({kept, nullptr}));
    // From here the array holds the only reference to `kept`.
    kept->release();
  }
  EXPECT_EQ(array->count(), 1u);  // nil is skipped
  EXPECT_EQ(deallocs, 0);
  // Frees the array, which releases its element in turn.
  array->release();
  EXPECT_EQ(deallocs, 1);
}

TEST(NSStringTest, FormatTakesArgumentsAsDataNeverAsFormat) {
  NSAutoreleasePool pool;
  struct Case {
    NSString* got;
    const char* want;
  } cases[] = {
      {NSString::stringWithFormat("Update failed because %@", NSStr("50% of %@ %d")),
       "Update failed because 50% of %@ %d"},
      {NSString::stringWithFormat("%d%%", 25), "25%"},
      {NSString::stringWithFormat("Task status = %ld (%d)", 1L, 2), "Task status = 1 (2)"},
      {NSString::stringWithFormat("%@ and %s", static_cast<NSObject*>(nullptr)),
       "(null) and (null)"},
      {NSString::stringWithFormat("Unzipping %@ to %@", NSStr("/a.zip"), NSStr("/b")),
       "Unzipping /a.zip to /b"},
  };
  // Placeholders inside an argument are copied as text. A null object and an argument that is not
  // there both print as (null), as the case with two placeholders and one argument shows.
  for (const Case& c : cases) EXPECT_EQ(c.got->string(), c.want);
}

TEST(NSStringTest, PathComponentsJoinAndSplitAsOnMacOS) {
  NSAutoreleasePool pool;
  EXPECT_EQ(NSStr("/a/b.app/")->stringByDeletingLastPathComponent()->string(), "/a");
  EXPECT_EQ(NSStr("/b.app")->stringByDeletingLastPathComponent()->string(), "/");
  // Joining adds a slash only where there is none: neither "/" nor "/x/" ends up with two.
  EXPECT_EQ(NSStr("/")->stringByAppendingPathComponent(NSStr(".Updates"))->string(), "/.Updates");
  EXPECT_EQ(NSStr("/x/")->stringByAppendingPathComponent(NSStr("y"))->string(), "/x/y");
  EXPECT_EQ(NSStr("/x/archive.tar.gz")->pathExtension()->string(), "gz");
  // A dot at the start of a name marks a hidden file and begins no extension.
  EXPECT_EQ(NSStr("/x/.hidden")->pathExtension()->string(), "");
}

}  // namespace
