/*
 * Converts between bytes and padded base64 text by way of a 24-bit group, which holds three bytes
 * or four 6-bit values.
 */
#include "base64.h"

namespace stand_in {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The casts keep a byte of 0x80 or more from being sign-extended over the rest of the group.
    unsigned int group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    text += kAlphabet[(group >> 18) & 0x3F];
    text += kAlphabet[(group >> 12) & 0x3F];
    // '=' fills the place of a missing byte: the single byte 0x4D gives the values 19 and 16, so
    // "TQ==".
    text += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 0x3F] : '=';
    text += i + 2 < bytes.size() ? kAlphabet[group & 0x3F] : '=';
  }
  return text;
}

bool Base64Decode(const std::string& text, std::string* bytes) {
  if (text.size() % 4 != 0) return false;
  // Collected apart, so that |*bytes| is left alone when a later group is bad.
  std::string out;
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // '=' counts as padding only in the last group; elsewhere ValueOf gives -1 for it and the text
    // is refused.
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // Refuses "TQ=x", where '=' is followed by another character.
    if (padding == 1 && text[i + 2] == '=') return false;
    unsigned int group = 0;
    for (int k = 0; k < 4; ++k) {
      const int value = k >= 4 - padding ? 0 : ValueOf(text[i + k]);
      if (value < 0) return false;
      group = (group << 6) | static_cast<unsigned int>(value);
    }
    out += static_cast<char>((group >> 16) & 0xFF);
    if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
    if (padding < 1) out += static_cast<char>(group & 0xFF);
  }
  *bytes = out;
  return true;
}

}  // namespace stand_in
