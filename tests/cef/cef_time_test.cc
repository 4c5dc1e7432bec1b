/*
 * Checks CefTime values built from Unix seconds and the millisecond difference between two of
 * them, including input that is refused.
 */
#include "include/internal/cef_time.h"

#include <gtest/gtest.h>

TEST(CefTime, DeltaIsInMilliseconds) {
  CefTime start(1325376000.0);  // 2012-01-01 00:00:00 UTC
  EXPECT_EQ(start.year, 2012);
  EXPECT_EQ(start.month, 1);
  EXPECT_EQ(start.day_of_month, 1);
  EXPECT_EQ(start.day_of_week, 0);
  CefTime end(1325376001.25);
  long long delta = 0;
  ASSERT_EQ(cef_time_delta(&start, &end, &delta), 1);
  EXPECT_EQ(delta, 1250);
  // Delta gives the argument minus the object, so `start` seen from the later `end` lies 1250 ms
  // back.
  EXPECT_EQ(end.Delta(start), -1250);
}

TEST(CefTime, RefusesZeroedAndNullTimes) {
  CefTime zeroed;  // month 0 is not a valid time
  CefTime now;
  now.Now();
  // A refused call must leave the output alone, which the 7 shows.
  long long delta = 7;
  EXPECT_EQ(cef_time_delta(&zeroed, &now, &delta), 0);
  EXPECT_EQ(cef_time_delta(nullptr, &now, &delta), 0);
  EXPECT_EQ(delta, 7);
  EXPECT_EQ(now.Delta(now), 0);
}
