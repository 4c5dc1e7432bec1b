/*
 * Checks that a CefBase object is destroyed exactly when its last reference goes, first with
 * AddRef and Release called by hand, then through CefRefPtr. Both tests hand the object a counter
 * that lives on the test's stack, so destruction can be observed after the object is gone.
 */
#include "include/cef_base.h"

#include <gtest/gtest.h>

namespace {

class Counted : public CefBase {
 public:
  explicit Counted(int* destroyed) : destroyed_(destroyed) {}
  ~Counted() override { ++*destroyed_; }

 private:
  int* destroyed_;
  IMPLEMENT_REFCOUNTING(Counted);
};

TEST(CefBase, ReleaseAnswersTrueExactlyOnceOnTheDestroyingCall) {
  int destroyed = 0;
  Counted* object = new Counted(&destroyed);
  // A new object has no references, so three AddRef calls and two Release calls leave one.
  object->AddRef();
  object->AddRef();
  object->AddRef();
  EXPECT_FALSE(object->HasOneRef());
  EXPECT_FALSE(object->Release());
  EXPECT_FALSE(object->Release());
  EXPECT_TRUE(object->HasOneRef());
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(object->Release());
  EXPECT_EQ(destroyed, 1);
}

TEST(CefRefPtr, HoldsOneReferencePerPointer) {
  int destroyed = 0;
  {
    CefRefPtr<Counted> first = new Counted(&destroyed);
    EXPECT_TRUE(first->HasOneRef());
    CefRefPtr<CefBase> second = first;  // converts to a base pointer
    EXPECT_FALSE(first->HasOneRef());
    EXPECT_TRUE(first == second.get());

    CefRefPtr<Counted> moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_TRUE(moved);

    CefRefPtr<Counted>& same = moved;
    moved = same;  // self-assignment keeps the object alive
    second = nullptr;
    EXPECT_TRUE(moved->HasOneRef());

    CefRefPtr<Counted> other;
    // The swap hands the last reference to `other`, which frees the object at the end of this
    // scope.
    other.swap(moved);
    EXPECT_EQ(moved, nullptr);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
