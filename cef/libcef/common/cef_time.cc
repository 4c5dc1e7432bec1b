/*
 * Converts between broken-down UTC times and seconds since the epoch held in a double, reads the
 * clock, and subtracts times, all by way of whole milliseconds. The C functions return 1 on
 * success, and 0 with the output untouched for a null pointer or an input they refuse.
 */
#include "include/internal/cef_time.h"

#include <sys/time.h>

#include <cmath>
#include <ctime>

namespace {

// Checks each range alone, without the month's length: 31 April passes, and timegm turns it into 1
// May. day_of_week is not looked at.
bool IsValid(const cef_time_t& t) {
  return t.month >= 1 && t.month <= 12 && t.day_of_month >= 1 && t.day_of_month <= 31 &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 60 && t.millisecond >= 0 && t.millisecond <= 999;
}

// Milliseconds since the epoch; false for a time that is not valid.
bool ToMilliseconds(const cef_time_t& t, long long* ms) {
  if (!IsValid(t)) return false;
  struct tm parts = {};
  parts.tm_year = t.year - 1900;
  parts.tm_mon = t.month - 1;
  parts.tm_mday = t.day_of_month;
  parts.tm_hour = t.hour;
  parts.tm_min = t.minute;
  parts.tm_sec = t.second;
  *ms = static_cast<long long>(timegm(&parts)) * 1000 + t.millisecond;
  return true;
}

void FromMilliseconds(long long ms, cef_time_t* out) {
  time_t seconds = static_cast<time_t>(ms / 1000);
  long long rest = ms % 1000;
  // Division truncates toward zero, so times before the epoch need a borrow: -1 ms gives 0 seconds
  // and rest -1, which becomes second -1 and 999 ms, or 23:59:59.999 on 31 December 1969.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  struct tm parts = {};
  gmtime_r(&seconds, &parts);
  out->year = parts.tm_year + 1900;
  out->month = parts.tm_mon + 1;
  out->day_of_week = parts.tm_wday;
  out->day_of_month = parts.tm_mday;
  out->hour = parts.tm_hour;
  out->minute = parts.tm_min;
  out->second = parts.tm_sec;
  out->millisecond = static_cast<int>(rest);
}

}  // namespace

extern "C" {

int cef_time_to_doublet(const cef_time_t* cef_time, double* time) {
  long long ms = 0;
  if (!cef_time || !time || !ToMilliseconds(*cef_time, &ms)) return 0;
  *time = static_cast<double>(ms) / 1000.0;
  return 1;
}

int cef_time_from_doublet(double time, cef_time_t* cef_time) {
  if (!cef_time || !std::isfinite(time)) return 0;
  // Rounds to the nearest millisecond: 1.0006 s becomes 1001 ms, not 1000.
  FromMilliseconds(static_cast<long long>(std::llround(time * 1000.0)), cef_time);
  return 1;
}

int cef_time_now(cef_time_t* now) {
  if (!now) return 0;
  struct timeval tv = {};
  gettimeofday(&tv, nullptr);
  FromMilliseconds(static_cast<long long>(tv.tv_sec) * 1000 + tv.tv_usec / 1000, now);
  return 1;
}

// Positive when cef_time2 is the later: 1000 ms and 2500 ms give 1500.
int cef_time_delta(const cef_time_t* cef_time1, const cef_time_t* cef_time2, long long* delta) {
  long long ms1 = 0, ms2 = 0;
  if (!cef_time1 || !cef_time2 || !delta || !ToMilliseconds(*cef_time1, &ms1) ||
      !ToMilliseconds(*cef_time2, &ms2))
    return 0;
  *delta = ms2 - ms1;
  return 1;
}

}  // extern "C"
