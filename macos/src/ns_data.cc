/*
 * Makes autoreleased byte buffers and prints them as hexadecimal.
 */
#include "Foundation/NSData.h"

NSData* NSData::data() { return NSAutorelease(new NSData()); }

NSData* NSData::dataWithBytes(const void* bytes, NSUInteger length) {
  // With length 0 the pointer is not read, so it may be null.
  if (length == 0) return data();
  return NSAutorelease(new NSData(std::string(static_cast<const char*>(bytes), length)));
}

std::string NSData::description() const {
  // "<68656c6c 6f>": hexadecimal in groups of four bytes, as Foundation shows it.
  static const char kDigits[] = "0123456789abcdef";
  std::string text = "<";
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (i > 0 && i % 4 == 0) text += ' ';
    // Where char is signed, a byte such as 0xE9 would be negative and its shift would index before
    // the table.
    const unsigned char byte = static_cast<unsigned char>(bytes_[i]);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text + ">";
}
