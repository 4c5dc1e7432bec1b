// Writers that give jsoncpp 0.5's text (see json_compat.h).
#include <cstdio>
#include <string>
#include <vector>

#include "compat/json/json_compat.h"

namespace json_compat {
namespace {

// Turns a Json::Value into JSON text, either compact or indented with tabs, or only measures the
// compact form. Both layouts share the number and string formatting and end with a newline. The
// compact path is a recursive template that writes to an output object, a string or a byte
// counter, so text and length come from the same steps. The indented path keeps its text, the
// current indent and the element texts of a short array in one writer object, made afresh for each
// document.
std::string DoubleToString(double value) {
  char buffer[64];
  // The # flag keeps the point and trailing zeros, so a whole number still reads as a real: 1.0
  // gives "1.000000000000000".
  std::snprintf(buffer, sizeof(buffer), "%#.16g", value);
  std::string text = buffer;
  // Cut the zeros of a fraction down to one after the last non-zero digit;
  // an exponent ("e+20") or a text without '.' keeps every character.
  if (text.empty() || text.back() != '0') return text;
  // For 0.5 the last non-zero digit is the 5 and the nearest non-digit before it is the point, so
  // the result is "0.50"; 1.0 stops at the point itself and gives "1.0". In
  // "1.000000000000000e+20" the search meets '+' first, and the text stays whole.
  size_t last_nonzero = text.find_last_not_of('0');
  size_t point = text.find_last_not_of("0123456789", last_nonzero);
  if (point == std::string::npos || text[point] != '.') return text;
  return text.substr(0, last_nonzero + 2);
}

// The fast writer's text, either kept (std::string) or only measured: both
// take it through push_back and append.
class Measure {
 public:
  void push_back(char) { ++size_; }
  void append(const char*, size_t length) { size_ += length; }
  size_t size() const { return size_; }

 private:
  size_t size_ = 0;
};

template <class Out>
void AppendQuoted(const char* begin, const char* end, Out* out) {
  static const char kHex[] = "0123456789ABCDEF";
  out->push_back('"');
  for (const char* at = begin; at != end; ++at) {
    const char c = *at;
    switch (c) {
      case '"':
        out->append("\\\"", 2);
        break;
      case '\\':
        out->append("\\\\", 2);
        break;
      case '\b':
        out->append("\\b", 2);
        break;
      case '\f':
        out->append("\\f", 2);
        break;
      case '\n':
        out->append("\\n", 2);
        break;
      case '\r':
        out->append("\\r", 2);
        break;
      case '\t':
        out->append("\\t", 2);
        break;
      default:
        // Where char is signed, bytes from 0x80 up are negative; without the lower bound they
        // would index kHex out of range. They pass through unchanged, so UTF-8 stays as it is.
        if (c >= 0 && c <= 0x1F) {
          const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
          out->append(escape, sizeof(escape));
        } else {
          out->push_back(c);
        }
    }
  }
  out->push_back('"');
}

std::string QuotedString(const std::string& value) {
  std::string result;
  AppendQuoted(value.data(), value.data() + value.size(), &result);
  return result;
}

// The text of a value that is neither array nor object.
std::string ScalarToString(const Json::Value& value) {
  switch (value.type()) {
    case Json::intValue:
      return std::to_string(value.asLargestInt());
    case Json::uintValue:
      return std::to_string(value.asLargestUInt());
    case Json::realValue:
      return DoubleToString(value.asDouble());
    case Json::stringValue:
      return QuotedString(value.asString());
    case Json::booleanValue:
      return value.asBool() ? "true" : "false";
    default:
      return "null";
  }
}

template <class Out>
void WriteFast(const Json::Value& value, Out* out) {
  if (value.type() == Json::arrayValue) {
    out->push_back('[');
    for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
      if (i > 0) out->push_back(',');
      WriteFast(value[i], out);
    }
    out->push_back(']');
  } else if (value.type() == Json::objectValue) {
    out->push_back('{');
    bool first = true;
    for (const std::string& name : value.getMemberNames()) {
      if (!first) out->push_back(',');
      first = false;
      AppendQuoted(name.data(), name.data() + name.size(), out);
      out->push_back(':');
      WriteFast(value[name], out);
    }
    out->push_back('}');
  } else if (const char* begin = nullptr, *end = nullptr;
             value.type() == Json::stringValue && value.getString(&begin, &end)) {
    // Read in place: a long string is not copied to be measured.
    AppendQuoted(begin, end, out);
  } else {
    const std::string text = ScalarToString(value);
    out->append(text.data(), text.size());
  }
}

// jsoncpp 0.5's StyledStreamWriter, comments aside.
class StyledWriter {
 public:
  // out_ is not cleared here, so a second call on the same writer would append to the first text.
  std::string Write(const Json::Value& root) {
    WriteValue(root);
    out_ += '\n';
    return out_;
  }

 private:
  static constexpr int kRightMargin = 74;

  void WriteIndent() { out_ += '\n' + indent_; }
  void WriteWithIndent(const std::string& text) {
    WriteIndent();
    out_ += text;
  }
  // Scalars and empty containers come through here, one call each, so while collecting,
  // child_values_[i] is the text of element i.
  void Push(const std::string& text) {
    if (collect_children_) {
      child_values_.push_back(text);
    } else {
      out_ += text;
    }
  }

  void WriteValue(const Json::Value& value) {
    if (value.type() == Json::arrayValue) {
      WriteArray(value);
    } else if (value.type() == Json::objectValue) {
      WriteObject(value);
    } else {
      Push(ScalarToString(value));
    }
  }

  void WriteObject(const Json::Value& value) {
    const std::vector<std::string> names = value.getMemberNames();
    if (names.empty()) {
      Push("{}");
      return;
    }
    // Starts a new line even at the root: {"a":1} becomes newline, "{", newline, tab, "a" : 1,
    // newline, "}".
    WriteWithIndent("{");
    indent_ += '\t';
    for (size_t i = 0; i < names.size(); ++i) {
      WriteWithIndent(QuotedString(names[i]));
      out_ += " : ";
      WriteValue(value[names[i]]);
      if (i + 1 < names.size()) out_ += ',';
    }
    indent_.pop_back();
    WriteWithIndent("}");
  }

  void WriteArray(const Json::Value& value) {
    const Json::ArrayIndex size = value.size();
    if (size == 0) {
      Push("[]");
      return;
    }
    if (IsMultiLine(value)) {
      WriteWithIndent("[");
      indent_ += '\t';
      // Read before the loop because a nested array written by WriteValue clears and refills
      // child_values_. When it is true, no element is written recursively and the texts stay
      // intact.
      const bool has_child_values = !child_values_.empty();
      for (Json::ArrayIndex i = 0; i < size; ++i) {
        if (has_child_values) {
          WriteWithIndent(child_values_[i]);
        } else {
          WriteIndent();
          WriteValue(value[i]);
        }
        if (i + 1 < size) out_ += ',';
      }
      indent_.pop_back();
      WriteWithIndent("]");
      return;
    }
    out_ += "[ ";
    for (Json::ArrayIndex i = 0; i < size; ++i) {
      if (i > 0) out_ += ", ";
      out_ += child_values_[i];
    }
    out_ += " ]";
  }

  // Fills child_values_ with the children's texts when they are all short
  // scalars or empty containers; the array then fits on one line unless the
  // texts together reach the right margin.
  bool IsMultiLine(const Json::Value& value) {
    const int size = static_cast<int>(value.size());
    // Must come before the early returns: an empty list tells WriteArray to write the elements
    // itself.
    child_values_.clear();
    // Each element takes at least three characters with its separator, so 25 elements (75) are
    // split without being formatted, while 24 (72) are measured.
    if (size * 3 >= kRightMargin) return true;
    for (int i = 0; i < size; ++i) {
      const Json::Value& child = value[i];
      if ((child.isArray() || child.isObject()) && child.size() > 0) return true;
    }
    collect_children_ = true;
    // Four for the brackets with their inner spaces, two for each separator: [1,2,3] counts 4 + 4
    // + 3 = 11, the length of "[ 1, 2, 3 ]". The indent is not counted.
    int line_length = 4 + (size - 1) * 2;
    for (int i = 0; i < size; ++i) {
      WriteValue(value[i]);
      line_length += static_cast<int>(child_values_[i].size());
    }
    collect_children_ = false;
    return line_length >= kRightMargin;
  }

  std::string out_;
  std::string indent_;
  std::vector<std::string> child_values_;
  // True only inside IsMultiLine's measuring loop, which non-empty containers never reach;
  // WriteObject and WriteArray can therefore append to out_ directly.
  bool collect_children_ = false;
};

}  // namespace

std::string FastWrite(const Json::Value& value) {
  std::string out;
  WriteFast(value, &out);
  return out + "\n";
}

size_t FastWriteSize(const Json::Value& value) {
  Measure measure;
  WriteFast(value, &measure);
  // The extra one is the newline that FastWrite adds, so this equals FastWrite(value).size().
  return measure.size() + 1;
}

std::string StyledWrite(const Json::Value& value) { return StyledWriter().Write(value); }

}  // namespace json_compat
