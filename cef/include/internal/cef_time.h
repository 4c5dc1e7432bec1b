// Time as CEF represents it: broken-down UTC time with milliseconds.
#ifndef CEF_INCLUDE_INTERNAL_CEF_TIME_H_
#define CEF_INCLUDE_INTERNAL_CEF_TIME_H_

extern "C" {

typedef struct _cef_time_t {
  int year;          // four digits, e.g. 2012
  int month;         // 1 to 12
  int day_of_week;   // 0 (Sunday) to 6
  int day_of_month;  // 1 to 31
  int hour;          // 0 to 23
  int minute;        // 0 to 59
  int second;        // 0 to 60 (leap second)
  int millisecond;   // 0 to 999
} cef_time_t;

// Conversions to and from seconds since the Unix epoch. Return 1 on success.
int cef_time_to_doublet(const cef_time_t* cef_time, double* time);
int cef_time_from_doublet(double time, cef_time_t* cef_time);

// Fills |now| with the current UTC time. Returns 1 on success.
int cef_time_now(cef_time_t* now);

// Stores |cef_time2| minus |cef_time1| in milliseconds in |delta|.
// Returns 1 on success, 0 when an argument is null or invalid.
int cef_time_delta(const cef_time_t* cef_time1, const cef_time_t* cef_time2, long long* delta);
}

// Value wrapper with CEF's conversions; starts zeroed.
class CefTime : public cef_time_t {
 public:
  CefTime() : cef_time_t() {}
  explicit CefTime(const cef_time_t& r) : cef_time_t(r) {}
  explicit CefTime(double r) : cef_time_t() { SetDoubleT(r); }

  void SetDoubleT(double r) { cef_time_from_doublet(r, this); }
  double GetDoubleT() const {
    double time = 0;
    cef_time_to_doublet(this, &time);
    return time;
  }
  void Now() { cef_time_now(this); }
  // Milliseconds from this time to |other|.
  long long Delta(const CefTime& other) const {
    long long delta = 0;
    cef_time_delta(this, &other, &delta);
    return delta;
  }
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_TIME_H_
