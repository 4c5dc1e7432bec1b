#include "shared/update_version.h"

#include <vector>

namespace orv {
namespace {

constexpr size_t kMaxNumbers = 16;
constexpr size_t kMaxDigits = 9;

// The numbers of |text|; false when it is no version.
bool ParseNumbers(const std::string& text, std::vector<unsigned long>* numbers) {
  numbers->clear();
  size_t digits = 0;
  unsigned long value = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      if (digits == 0 || numbers->size() == kMaxNumbers) return false;
      numbers->push_back(value);
      digits = 0;
      value = 0;
    } else if (text[i] >= '0' && text[i] <= '9' && digits < kMaxDigits) {
      value = value * 10 + static_cast<unsigned long>(text[i] - '0');
      ++digits;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

UpdateStatus CheckVersion(const std::string& text) {
  std::vector<unsigned long> numbers;
  if (!ParseNumbers(text, &numbers)) {
    return UpdateStatus::Error(Quoted(text) + " is not a version of dotted numbers");
  }
  return UpdateStatus::OK();
}

int CompareVersions(const std::string& a, const std::string& b) {
  std::vector<unsigned long> left, right;
  ParseNumbers(a, &left);
  ParseNumbers(b, &right);
  for (size_t i = 0; i < left.size() || i < right.size(); ++i) {
    const unsigned long x = i < left.size() ? left[i] : 0;
    const unsigned long y = i < right.size() ? right[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace orv
