/*
 * Reads a scenario line by line into JSON objects and checks a command's keys against those its
 * tool accepts. ReadLines sends each line through ReadObject to ParseJson, stops at the first
 * failure and puts the line number before the problem. UnknownKey is a separate step for the
 * caller, once a command's keys are known.
 */
#include "scenario_lines.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace scenario_lines {
namespace {

// jsoncpp writes "* Line 1, Column 14\n  Missing ...\n" for one line of
// text; the line is known already, so "column 14: Missing ..." remains. Only
// the first problem is kept.
std::string ReaderProblem(std::string text) {
  const size_t next = text.find("\n* ");
  if (next != std::string::npos) text.erase(next);
  std::string out;
  size_t start = text.find("Column ");
  if (start == std::string::npos) start = 0;
  bool space = false;
  // A newline and the indent after it collapse into one ": ", written only when more text follows.
  // "Column 14\n  Missing" becomes "Column 14: Missing", and a final newline adds nothing.
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == ' ') {
      space = space || c == '\n';
      if (c == ' ' && !space) out += c;
      continue;
    }
    if (space) out += ": ";
    space = false;
    out += c;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
  if (out.compare(0, 7, "Column ") == 0) out[0] = 'c';
  return out;
}

// The line's object, or false with |problem| set.
bool ReadObject(const Json::CharReaderBuilder& builder, const std::string& text,
                Json::Value* object, std::string* problem) {
  std::string reader_problem;
  switch (ParseJson(builder, text, object, &reader_problem)) {
    case JsonParse::kParsed:
      break;
    case JsonParse::kInvalid:
      *problem = "not valid JSON: " + ReaderProblem(reader_problem);
      return false;
    case JsonParse::kTooDeep:
      *problem = reader_problem;
      return false;
  }
  // Text such as [1] parses without error, so the kind of value needs its own check.
  if (!object->isObject()) {
    *problem = "a command must be a JSON object";
    return false;
  }
  return true;
}

std::string UnknownKeyUnder(const Json::Value& object, const Keys& keys,
                            const std::string& prefix) {
  for (const std::string& name : object.getMemberNames()) {
    const std::string path = prefix + name;
    // Skipped at the top level only; inside "window" the path is "window.do", which must be
    // listed.
    if (path == "do") continue;
    const std::string inner = path + ".";
    // The set is sorted, so the first key not below "window." starts with it if any key does. With
    // only "window.origin" listed, "window" itself is therefore accepted too.
    const auto nested = keys.lower_bound(inner);
    const bool has_nested = nested != keys.end() && nested->compare(0, inner.size(), inner) == 0;
    if (!keys.count(path) && !has_nested) return path;
    if (has_nested && object[name].isObject()) {
      const std::string unknown = UnknownKeyUnder(object[name], keys, inner);
      if (!unknown.empty()) return unknown;
    }
  }
  return "";
}

}  // namespace

std::string UnknownKey(const Json::Value& object, const Keys& keys) {
  return UnknownKeyUnder(object, keys, "");
}

bool ReadLines(std::FILE* in, std::vector<Line>* lines, std::string* error) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = false;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = true;

  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length;
  uint64_t number = 0;
  bool ok = true;
  // getline reuses and grows one buffer, freed after the loop. It returns -1 both at the end and
  // on failure, which ferror tells apart below.
  while (ok && (length = getline(&buffer, &capacity, in)) >= 0) {
    // Counted before blank and '#' lines are skipped, so reported numbers match the text.
    ++number;
    std::string text(buffer, static_cast<size_t>(length));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#') continue;
    Line line;
    line.number = number;
    std::string problem;
    ok = ReadObject(builder, text, &line.object, &problem);
    if (ok) {
      lines->push_back(std::move(line));
    } else {
      *error = "line " + std::to_string(number) + ": " + problem;
    }
  }
  // errno is saved before free, which may change it.
  const int read_error = std::ferror(in) ? errno : 0;
  std::free(buffer);
  if (ok && read_error != 0) {
    *error = std::string("cannot be read: ") + std::strerror(read_error);
    return false;
  }
  return ok;
}

JsonParse ParseJson(const Json::CharReaderBuilder& builder, const std::string& text,
                    Json::Value* value, std::string* error) {
  // Owned here, so the reader is also freed when parse throws.
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    return reader->parse(text.data(), text.data() + text.size(), value, error)
               ? JsonParse::kParsed
               : JsonParse::kInvalid;
  } catch (const Json::Exception&) {
    *error = "nested more deeply than " + std::to_string(builder.settings_["stackLimit"].asInt()) +
             " levels";
    return JsonParse::kTooDeep;
  }
}

}  // namespace scenario_lines
