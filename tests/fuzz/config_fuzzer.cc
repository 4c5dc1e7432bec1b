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

// A secret string (top-level "secret", or "groupKey" in "config") that no
// other log text can contain by chance: letters and digits, with a digit (so
// that no word of the program's own lines, "variable" say, can hold it) and a
// letter that no number or hexadecimal thread id holds, found once in the raw
// text and once among the decoded names and values.
std::string RecognisableSecret(const std::string& text, const Json::Value& root, const char* parent,
                               const char* key) {
  if (!root.isObject()) return "";
  const Json::Value& holder = *parent ? root[parent] : root;
  if (!holder.isObject() || !holder.isMember(key) || !holder[key].isString()) return "";
  const std::string value = holder[key].asString();
  if (value.size() < 4 || !IsAlnum(value)) return "";
  if (value.find_first_of("ghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ") == std::string::npos ||
      value.find_first_of("0123456789") == std::string::npos)
    return "";
  if (!OccursOnce(text, value) || !OccursOnce(json_compat::FastWrite(root), value)) return "";
  return value;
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

  for (const std::string& secret : {RecognisableSecret(text, root, "", "secret"),
                                    RecognisableSecret(text, root, "config", "groupKey")}) {
    if (secret.empty()) continue;
    Check(masked.find(secret) == std::string::npos, "secret in masked text");
    for (const auto& line : capture.lines())
      Check(line.message.find(secret) == std::string::npos, "secret in log line");
  }
  return 0;
}
