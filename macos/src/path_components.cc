// NSString's path operations on plain texts; NSString's methods and the
// programs' own path code both use these, so a path is split one way.
#include "macos/foundation.h"

namespace macos {
namespace {

// `path` without trailing slashes, "/" staying "/".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

bool HasSuffix(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string PathByAppendingComponent(const std::string& path, const std::string& component) {
  std::string tail = component;
  while (!tail.empty() && tail.front() == '/') tail.erase(0, 1);
  const std::string head = WithoutTrailingSlashes(path);
  if (tail.empty()) return head;
  if (head.empty()) return tail;
  return head == "/" ? "/" + tail : head + "/" + tail;
}

std::string PathByDeletingLastComponent(const std::string& path) {
  const std::string trimmed = WithoutTrailingSlashes(path);
  const size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

std::string LastPathComponent(const std::string& path) {
  const std::string trimmed = WithoutTrailingSlashes(path);
  const size_t slash = trimmed.rfind('/');
  return slash == std::string::npos || trimmed == "/" ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace macos
