/*
 * Handles dragged and promised file names as plain text, and the ending operation as a bit mask.
 * NumberedFileName looks only for dots, so it needs a name already cut to one component by
 * PromisedFileName: "a.d/b" at attempt 1 would become "a (1).d/b".
 */
#include "cefclient/browser/osr_drag_rules.h"

namespace client {
namespace osr_drag {

namespace {
const uint64_t kCopy = 1;
const uint64_t kMove = 16;
}  // namespace

std::string FileExtension(const std::string& file_name) {
  const size_t dot = file_name.rfind('.');
  return dot == std::string::npos ? file_name : file_name.substr(dot + 1);
}

std::string PromisedFileName(const std::string& file_name) {
  const size_t slash = file_name.rfind('/');
  const std::string last = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  if (last == "." || last == "..") return std::string();
  return last;
}

std::string NumberedFileName(const std::string& name, int attempt) {
  if (attempt == 0) return name;
  const size_t dot = name.rfind('.');
  // The last dot decides: "a.tar.gz" at attempt 1 gives "a.tar (1).gz".
  const size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stem) + " (" + std::to_string(attempt) + ")" + name.substr(stem);
}

uint64_t EndedOperation(uint64_t operation) {
  // Compares the whole value, so 17 with a further bit set passes unchanged.
  return operation == (kCopy | kMove) ? kCopy : operation;
}

}  // namespace osr_drag
}  // namespace client
