/*
 * Turns an IpcMessage into one byte frame and back, and reads its fields by index. Encoding walks
 * the field list with PutList, which calls itself for nested lists; decoding moves a Reader
 * through the bytes in the same order and fills a fresh list. Tags and widths are spelled out
 * separately on both sides, so a format change must touch both, and also EncodeIpcLogLine, which
 * lays out its two-string list by hand. The Ipc accessors check an entry's type before reading it.
 */
#include "libcef/common/ipc_message.h"

#include <algorithm>
#include <cstring>

namespace cef_internal {
namespace {

// Lists nested deeper than this are neither written nor read: decoding
// recurses, and a hostile frame must not exhaust the stack.
constexpr int kMaxDepth = 128;

// Wire format, all integers little-endian:
//   frame  = type:u8 list
//   list   = count:u32 value*
//   value  = tag:u8 payload, where tag is the cef_value_type_t number:
//     VTYPE_NULL none | VTYPE_BOOL u8 | VTYPE_INT i32 | VTYPE_DOUBLE 8 bytes
//     (IEEE 754) | VTYPE_STRING count:u32 then count UTF-16 code units (u16)
//     | VTYPE_LIST list
// Strings go as UTF-16 so that text survives exactly, lone surrogates too.

void PutU32(uint32_t value, std::string* out) {
  // Lowest byte first, whatever the machine's own byte order: 258 becomes 02 01 00 00.
  for (int shift = 0; shift < 32; shift += 8)
    out->push_back(static_cast<char>((value >> shift) & 0xff));
}

void PutU64(uint64_t value, std::string* out) {
  for (int shift = 0; shift < 64; shift += 8)
    out->push_back(static_cast<char>((value >> shift) & 0xff));
}

// A string value's count and UTF-16 units, written in place: log lines and
// configuration texts are long.
void PutString(const char16_t* units, size_t count, std::string* out) {
  // The tag is written here, so callers must not add one; for nested lists it is the caller of
  // PutList that writes it.
  out->push_back(static_cast<char>(VTYPE_STRING));
  PutU32(static_cast<uint32_t>(count), out);
  const size_t at = out->size();
  out->resize(at + 2 * count);
  // With count 0 this indexes the string at its own size, which is allowed and names the
  // terminating null; the loop then writes nothing.
  char* bytes = &(*out)[at];
  for (size_t k = 0; k < count; ++k) {
    bytes[2 * k] = static_cast<char>(units[k] & 0xff);
    bytes[2 * k + 1] = static_cast<char>(units[k] >> 8);
  }
}

// Writes the count and the entries but no tag, because the outermost list has none on the wire.
// After a false return the bytes written so far remain in |out|.
bool PutList(CefRefPtr<CefListValue> list, int depth, std::string* out) {
  // The outermost list has depth 1, so 128 levels pass and the 129th fails. Reader::List applies
  // the same limit, so nesting accepted here is accepted there.
  if (depth > kMaxDepth) return false;
  // A null list is written as count 0 and therefore decodes as an empty list, not as null.
  const size_t size = list ? list->GetSize() : 0;
  PutU32(static_cast<uint32_t>(size), out);
  for (size_t i = 0; i < size; ++i) {
    cef_value_type_t type = list->GetType(i);
    switch (type) {
      case VTYPE_BOOL:
        out->push_back(static_cast<char>(type));
        out->push_back(list->GetBool(i) ? 1 : 0);
        break;
      case VTYPE_INT:
        out->push_back(static_cast<char>(type));
        PutU32(static_cast<uint32_t>(list->GetInt(i)), out);
        break;
      case VTYPE_DOUBLE: {
        out->push_back(static_cast<char>(type));
        const double value = list->GetDouble(i);
        uint64_t bits;
        // Copying the bit pattern keeps values such as negative zero exact, and memcpy avoids the
        // undefined behaviour of a pointer cast.
        std::memcpy(&bits, &value, sizeof(bits));
        PutU64(bits, out);
        break;
      }
      case VTYPE_STRING: {
        const CefString text = list->GetString(i);
        PutString(text.c_str(), text.length(), out);
        break;
      }
      case VTYPE_LIST:
        out->push_back(static_cast<char>(type));
        if (!PutList(list->GetList(i), depth + 1, out)) return false;
        break;
      default:
        // Unset entries and kinds the channel does not carry arrive as null.
        out->push_back(static_cast<char>(VTYPE_NULL));
    }
  }
  return true;
}

// A cursor over one frame. Each read checks the remaining length before it advances, so pos_ never
// passes the end and the subtraction data_.size() - pos_ cannot wrap. The frame is held by
// reference and must outlive the reader. A false return can leave the cursor mid-value and lists
// half filled, so decoding has to stop there.
class Reader {
 public:
  explicit Reader(const std::string& data) : data_(data) {}

  bool AtEnd() const { return pos_ == data_.size(); }

  bool U8(uint8_t* value) {
    if (data_.size() - pos_ < 1) return false;
    *value = static_cast<uint8_t>(data_[pos_++]);
    return true;
  }

  bool U32(uint32_t* value) {
    if (data_.size() - pos_ < 4) return false;
    *value = 0;
    // Starts at the highest byte and shifts it up: 02 01 00 00 gives 0, 0, 1, then 258.
    for (int i = 3; i >= 0; --i) *value = (*value << 8) | static_cast<uint8_t>(data_[pos_ + i]);
    pos_ += 4;
    return true;
  }

  bool U64(uint64_t* value) {
    if (data_.size() - pos_ < 8) return false;
    *value = 0;
    for (int i = 7; i >= 0; --i) *value = (*value << 8) | static_cast<uint8_t>(data_[pos_ + i]);
    pos_ += 8;
    return true;
  }

  bool String(std::u16string* text) {
    uint32_t count = 0;
    // Dividing the remaining bytes avoids doubling a count from the wire, which could overflow a
    // 32-bit size_t. With 5 bytes left, 2 units fit and a count of 3 fails, before the resize
    // allocates anything.
    if (!U32(&count) || (data_.size() - pos_) / 2 < count) return false;
    text->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      (*text)[i] = static_cast<char16_t>(static_cast<uint8_t>(data_[pos_]) |
                                         static_cast<uint8_t>(data_[pos_ + 1]) << 8);
      pos_ += 2;
    }
    return true;
  }

  bool List(CefRefPtr<CefListValue> list, int depth) {
    uint32_t count = 0;
    // Every entry takes at least its tag byte, which bounds a lying count.
    if (depth > kMaxDepth || !U32(&count) || data_.size() - pos_ < count) return false;
    list->SetSize(count);
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t tag = 0;
      if (!U8(&tag)) return false;
      switch (tag) {
        case VTYPE_NULL:
          list->SetNull(i);
          break;
        case VTYPE_BOOL: {
          uint8_t value = 0;
          // Only 0 and 1 are accepted, the two values PutList writes.
          if (!U8(&value) || value > 1) return false;
          list->SetBool(i, value == 1);
          break;
        }
        case VTYPE_INT: {
          uint32_t value = 0;
          if (!U32(&value)) return false;
          // Undoes the cast in PutList: -1 travels as ff ff ff ff and comes back as -1.
          list->SetInt(i, static_cast<int>(value));
          break;
        }
        case VTYPE_DOUBLE: {
          uint64_t bits = 0;
          if (!U64(&bits)) return false;
          double value;
          std::memcpy(&value, &bits, sizeof(value));
          list->SetDouble(i, value);
          break;
        }
        case VTYPE_STRING: {
          std::u16string text;
          if (!String(&text)) return false;
          list->SetString(i, CefString(text));
          break;
        }
        case VTYPE_LIST: {
          // Stored empty, then filled through the entry: storing a filled
          // list would copy it once per level it is nested in.
          list->SetList(i, CefListValue::Create());
          if (!List(list->GetList(i), depth + 1)) return false;
          break;
        }
        // The payload length of an unknown tag is unknown too, so there is no way to skip it and
        // go on.
        default:
          return false;
      }
    }
    return true;
  }

 private:
  const std::string& data_;
  size_t pos_ = 0;
};

// Accepts the two runs of IpcType values, 1 to 8 and 64 to 69, and refuses the gap between them. A
// type added after the last of either run needs its bound moved here, or its frames will not
// decode. The direction of travel is not checked.
bool IsKnownType(uint8_t type) {
  return (type >= static_cast<uint8_t>(IpcType::kInit) &&
          type <= static_cast<uint8_t>(IpcType::kCloseBrowser)) ||
         (type >= static_cast<uint8_t>(IpcType::kMessageHandled) &&
          type <= static_cast<uint8_t>(IpcType::kCommandDone));
}

// The order of the tests matters: the list must exist and the index be in range before the type is
// asked for.
bool Has(const IpcMessage& message, size_t index, cef_value_type_t type) {
  return message.fields && index < message.fields->GetSize() &&
         message.fields->GetType(index) == type;
}

}  // namespace

IpcMessage MakeIpcMessage(IpcType type) {
  IpcMessage message;
  message.type = type;
  message.fields = CefListValue::Create();
  return message;
}

bool EncodeIpcMessage(const IpcMessage& message, std::string* frame) {
  // Earlier content is dropped here, whereas EncodeIpcLogLine appends to what the frame holds.
  frame->clear();
  frame->push_back(static_cast<char>(message.type));
  return PutList(message.fields, 1, frame);
}

void EncodeIpcLogLine(const std::string& severity, const std::string& message, std::string* frame) {
  frame->push_back(static_cast<char>(IpcType::kLog));
  // The field count: severity and message.
  PutU32(2, frame);
  for (const std::string* text : {&severity, &message}) {
    const char* const bytes = text->data();
    const size_t count = text->size();
    unsigned char high_bits = 0;  // one pass without branches
    for (size_t k = 0; k < count; ++k) high_bits |= static_cast<unsigned char>(bytes[k]);
    // The OR of all bytes reaches 0x80 exactly when at least one byte is outside ASCII.
    if (high_bits >= 0x80) {
      const std::u16string units = UTF8ToUTF16(bytes, count);
      // The count must come from the converted text, since UTF-8 bytes and UTF-16 units differ in
      // number: "é" is two bytes but one unit.
      PutString(units.data(), units.size(), frame);
      continue;
    }
    // Most lines are ASCII: each byte is its own UTF-16 unit, whose high
    // byte the resize has already zeroed.
    frame->push_back(static_cast<char>(VTYPE_STRING));
    PutU32(static_cast<uint32_t>(count), frame);
    const size_t at = frame->size();
    frame->resize(at + 2 * count);
    char* const units = &(*frame)[at];
    // "OK" becomes 4f 00 4b 00.
    for (size_t k = 0; k < count; ++k) units[2 * k] = bytes[k];
  }
}

bool DecodeIpcMessage(const std::string& frame, IpcMessage* message) {
  Reader reader(frame);
  uint8_t type = 0;
  if (!reader.U8(&type) || !IsKnownType(type)) return false;
  CefRefPtr<CefListValue> fields = CefListValue::Create();
  // A frame must end exactly where its list does. |message| is assigned only after this, so a
  // failed decode leaves it unchanged.
  if (!reader.List(fields, 1) || !reader.AtEnd()) return false;
  message->type = static_cast<IpcType>(type);
  message->fields = fields;
  return true;
}

void CopyListEntries(CefRefPtr<CefListValue> from, CefRefPtr<CefListValue> to) {
  // |from| and |to| must be different lists, because this would empty the source before it is
  // read.
  to->Clear();
  const size_t size = from ? from->GetSize() : 0;
  to->SetSize(size);
  for (size_t i = 0; i < size; ++i) {
    switch (from->GetType(i)) {
      case VTYPE_BOOL:
        to->SetBool(i, from->GetBool(i));
        break;
      case VTYPE_INT:
        to->SetInt(i, from->GetInt(i));
        break;
      case VTYPE_DOUBLE:
        to->SetDouble(i, from->GetDouble(i));
        break;
      case VTYPE_STRING:
        to->SetString(i, from->GetString(i));
        break;
      case VTYPE_LIST:
        // Copied so that later changes to a nested list on one side do not show on the other.
        to->SetList(i, from->GetList(i)->Copy());
        break;
      // Kinds not handled above become null, as in PutList.
      default:
        to->SetNull(i);
    }
  }
}

int IpcInt(const IpcMessage& message, size_t index) {
  return Has(message, index, VTYPE_INT) ? message.fields->GetInt(index) : 0;
}

bool IpcBool(const IpcMessage& message, size_t index) {
  return Has(message, index, VTYPE_BOOL) && message.fields->GetBool(index);
}

std::string IpcString(const IpcMessage& message, size_t index) {
  return Has(message, index, VTYPE_STRING) ? message.fields->GetString(index).ToString()
                                           : std::string();
}

// A missing entry counts as null, but one of another type does not. This tells a null string field
// from an empty one, which IpcString returns alike.
bool IpcIsNull(const IpcMessage& message, size_t index) {
  return !message.fields || index >= message.fields->GetSize() ||
         message.fields->GetType(index) == VTYPE_NULL;
}

// The fallback is a new list on each call, so entries added to it do not reach the message.
CefRefPtr<CefListValue> IpcList(const IpcMessage& message, size_t index) {
  return Has(message, index, VTYPE_LIST) ? message.fields->GetList(index) : CefListValue::Create();
}

}  // namespace cef_internal
