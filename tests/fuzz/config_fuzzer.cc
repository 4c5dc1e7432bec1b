// Configuration texts of any shape: applying them must not crash, must agree
// with the reader on what is JSON, and must never log a secret value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compat/json/json_compat.h"
#include "libcef/common/logging_internal.h"
#include "shared/config_masking.h"
#include "shared/orv_configuration.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "config_fuzzer: %s\n", what);
    std::abort();
  }
}

bool IsAlnum(const std::string& text) {
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool OccursOnce(const std::string& text, const std::string& part) {
  size_t first = text.find(part);
  return first != std::string::npos && first == text.rfind(part);
}

// |value| when no other log text can contain it by chance: letters and
// digits, with a digit (so that no word of the program's own lines,
// "variable" say, can hold it) and a letter that no number or hexadecimal
// thread id holds, found once in the raw text and once among the decoded
// names and values; else "".
std::string Recognisable(const std::string& text, const Json::Value& root,
                         const std::string& value) {
  if (value.size() < 4 || !IsAlnum(value)) return "";
  if (value.find_first_of("ghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ") == std::string::npos ||
      value.find_first_of("0123456789") == std::string::npos)
    return "";
  if (!OccursOnce(text, value) || !OccursOnce(json_compat::FastWrite(root), value)) return "";
  return value;
}

// The string at |parent|.|key| of |root| (|key| at the top when |parent| is
// empty), or "".
std::string StringMember(const Json::Value& root, const char* parent, const char* key) {
  if (!root.isObject()) return "";
  const Json::Value& holder = *parent ? root[parent] : root;
  if (!holder.isObject() || !holder.isMember(key) || !holder[key].isString()) return "";
  return holder[key].asString();
}

// The password of |url| when it is scheme://user info@host on one line: the
// user info runs to the last '@' and holds no other "://", the password is
// what follows its first ':' (leading blanks left out), and the host holds
// only letters, digits, '.', '-' and ':'. Else "".
std::string UrlPassword(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t at = url.rfind('@');
  if (scheme == std::string::npos || at == std::string::npos || at < scheme + 3) return "";
  for (char c : url.substr(at + 1)) {
    if (!IsAlnum(std::string(1, c)) && c != '.' && c != '-' && c != ':') return "";
  }
  const std::string user_info = url.substr(scheme + 3, at - scheme - 3);
  const size_t colon = user_info.find(':');
  if (colon == std::string::npos || user_info.find("://") != std::string::npos ||
      user_info.find_first_of("\r\n") != std::string::npos)
    return "";
  const size_t password = user_info.find_first_not_of(" \t", colon + 1);
  return password == std::string::npos ? "" : user_info.substr(password);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool initialized = [] {
    const char* argv[] = {"config_fuzzer", "--log-file=/dev/null"};
    cef_internal::InitLoggingFromCommandLine(2, argv);
    return true;
  }();
  (void)initialized;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Json::Value root;
  const bool valid = json_compat::Parse(text, &root);

  cef_internal::ScopedLogCapture capture;
  ORVConfiguration* store = ORVConfiguration::get();
  const bool applied = store->ApplyConfiguration(text);
  const bool parsed = store->parseJSONConfiguration(text, false);
  const std::string masked = MaskConfigurationText(text);
  if (!valid) Check(!applied && !parsed, "broken text applied");

  const std::string proxy = StringMember(root, "config", "httpsProxy");
  for (const std::string& secret :
       {Recognisable(text, root, StringMember(root, "", "secret")),
        Recognisable(text, root, StringMember(root, "config", "groupKey")),
        Recognisable(text, root, UrlPassword(proxy))}) {
    if (secret.empty()) continue;
    Check(masked.find(secret) == std::string::npos, "secret in masked text");
    for (const auto& line : capture.lines())
      Check(line.message.find(secret) == std::string::npos, "secret in log line");
  }
  return 0;
}
