// CefString: CEF's string, stored as UTF-16.
//
// Every boundary of the program converts to and from UTF-8 std::string.
// Conversion is exact for valid input. Invalid UTF-8 becomes U+FFFD, one per
// maximal ill-formed subsequence (overlong forms, surrogate code points and
// values above U+10FFFF included); on the way out an unpaired surrogate
// becomes U+FFFD.
#ifndef CEF_INCLUDE_INTERNAL_CEF_STRING_H_
#define CEF_INCLUDE_INTERNAL_CEF_STRING_H_

#include <cstddef>
#include <string>

namespace cef_internal {
std::u16string UTF8ToUTF16(const char* data, size_t length);
std::string UTF16ToUTF8(const char16_t* data, size_t length);
}  // namespace cef_internal

class CefString {
 public:
  typedef char16_t char_type;

  CefString() {}
  CefString(const std::string& utf8) { FromString(utf8); }
  // A null |utf8| gives the empty string.
  CefString(const char* utf8) {
    if (utf8) FromString(std::string(utf8));
  }
  CefString(const std::u16string& utf16) : str_(utf16) {}
  CefString(const char16_t* utf16) {
    if (utf16) str_ = utf16;
  }

  // Replaces the contents with the conversion of |utf8|.
  void FromString(const std::string& utf8) {
    str_ = cef_internal::UTF8ToUTF16(utf8.data(), utf8.size());
  }

  std::string ToString() const { return cef_internal::UTF16ToUTF8(str_.data(), str_.size()); }
  std::u16string ToString16() const { return str_; }
  operator std::string() const { return ToString(); }

  // Zero-terminated UTF-16, valid until the string changes.
  const char16_t* c_str() const { return str_.c_str(); }
  // Length in UTF-16 code units.
  size_t length() const { return str_.length(); }
  size_t size() const { return str_.size(); }
  bool empty() const { return str_.empty(); }
  void clear() { str_.clear(); }

  // Code-unit order, as CEF compares.
  int compare(const CefString& other) const { return str_.compare(other.str_); }

  friend bool operator==(const CefString& a, const CefString& b) { return a.str_ == b.str_; }
  friend bool operator!=(const CefString& a, const CefString& b) { return a.str_ != b.str_; }
  friend bool operator<(const CefString& a, const CefString& b) { return a.str_ < b.str_; }
  friend bool operator>(const CefString& a, const CefString& b) { return a.str_ > b.str_; }
  friend bool operator<=(const CefString& a, const CefString& b) { return a.str_ <= b.str_; }
  friend bool operator>=(const CefString& a, const CefString& b) { return a.str_ >= b.str_; }

 private:
  std::u16string str_;
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_STRING_H_
