// Applying configuration JSON texts to the store.
#include <sstream>
#include <utility>

#include "compat/json/json_compat.h"
#include "shared/config_masking.h"
#include "shared/orv_configuration.h"
#include "shared/orv_configuration_log.h"
#include "shared/orv_helpers.h"
#include "shared/platform_info.h"

namespace {

bool IsConvertibleToText(const Json::Value& value) { return !value.isArray() && !value.isObject(); }

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  for (const auto& entry : list) {
    if (entry == name) return true;
  }
  return false;
}

}  // namespace

bool ORVConfiguration::getValueAsString(Json::Value& value, std::string* text,
                                        std::string* failure) {
  switch (value.type()) {
    case Json::nullValue:
      text->clear();
      return true;
    case Json::stringValue:
      *text = value.asString();
      return true;
    case Json::booleanValue:
      *text = value.asBool() ? "true" : "false";
      return true;
    case Json::intValue:
    case Json::uintValue: {
      // Integers go through a double and a default stream: 6 significant
      // digits, so 1234567 is stored as 1.23457e+06.
      std::ostringstream stream;
      stream << value.asDouble();
      *text = stream.str();
      return true;
    }
    case Json::realValue: {
      // Reals are cut toward zero to a signed 32-bit integer.
      const double real = value.asDouble();
      if (!(real >= -2147483648.0 && real <= 2147483647.0)) {
        *failure = "Real out of signed integer range";
        return false;
      }
      *text = std::to_string(static_cast<int>(real));
      return true;
    }
    default:
      ORV_CONFIG_LOG() << "Type is not a valid string: " << static_cast<int>(value.type());
      text->clear();
      return true;
  }
}

std::vector<std::string> ORVConfiguration::getValueAsVector(Json::Value& value) {
  std::vector<std::string> result;
  if (!value.isArray()) return result;
  for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
    std::string text;
    std::string failure;
    if (!getValueAsString(value[i], &text, &failure)) {
      ORV_CONFIG_LOG() << "Got exception" << failure;
      break;
    }
    result.push_back(text);
  }
  return result;
}

bool ORVConfiguration::parseJSONConfiguration(std::string text, bool enforceWhitelist) {
  Json::Value root;
  std::string masked;
  if (!ParseConfigurationText(text, &root, LOG_IS_ON(ERROR) ? &masked : nullptr))
    return RefuseUnreadable(masked);
  return ApplyParsed(root, masked, enforceWhitelist);
}

bool ORVConfiguration::RefuseUnreadable(const std::string& masked) {
  ORV_CONFIG_LOG() << "Couldn't read config: [" << masked << "]";
  ORV_CONFIG_LOG() << "Failed to read config file";
  return false;
}

bool ORVConfiguration::ApplyParsed(Json::Value& root, const std::string& masked,
                                   bool enforceWhitelist) {
  ORV_CONFIG_LOG() << "Parsing: " << (enforceWhitelist ? "0" : "1") << " config: [" << masked
                   << "]";

  if (root.isArray() && root.size() > 0) {
    ORV_CONFIG_LOG() << "Could not parse JSON configuration.";
    return false;
  }
  const std::vector<std::string> names =
      root.isObject() ? root.getMemberNames() : std::vector<std::string>();
  for (const std::string& name : names) {
    if (Contains(ignoredKeys, name)) continue;
    if (enforceWhitelist && !Contains(keyWhitelist, name)) {
      ORV_CONFIG_LOG() << "Skipped non-whitelist key: " << MaskConfigurationText(name);
      continue;
    }
    ORV_CONFIG_LOG() << "Setting config variable: " << MaskConfigurationText(name);
    Json::Value& value = root[name];
    if (IsConvertibleToText(value)) {
      std::string setting;
      std::string failure;
      if (!getValueAsString(value, &setting, &failure)) {
        ORV_CONFIG_LOG() << "Could not parse JSON configuration.";
        return false;
      }
      SaveConfigurationSetting(name, setting);
    } else if (name == "ouIds" && value.isArray()) {
      ouIds = getValueAsVector(value);
    } else if (value.isArray()) {
      SaveConfigurationSetting(name, getValueAsVector(value));
    } else if (name == "config") {
      for (const std::string& member : value.getMemberNames()) {
        Json::Value& nested = value[member];
        const bool whitelisted = Contains(keyWhitelist, "config." + member);
        const bool convertible = IsConvertibleToText(nested);
        if (!whitelisted || !convertible) {
          ORV_CONFIG_LOG() << "Unable to set config variable [" << MaskConfigurationText(member)
                           << "] String/Whitelist: " << convertible << "/" << whitelisted;
          continue;
        }
        ORV_CONFIG_LOG() << "Setting nested config object variable: config."
                         << MaskConfigurationText(member);
        std::string setting;
        std::string failure;
        if (!getValueAsString(nested, &setting, &failure)) {
          ORV_CONFIG_LOG() << "Could not parse JSON configuration.";
          return false;
        }
        SaveConfigurationSetting(member, setting);
      }
    }
  }
  ORV_CONFIG_LOG() << "Read ORV configuration, pid=" << ORVHelpers::getPid()
                   << ", thread=" << std::hex << ORVHelpers::getThreadId();
  return true;
}

bool ORVConfiguration::ApplyConfiguration(std::string text) {
  configJson = text;
  // One reading of the text serves its log lines, configRoot and the
  // settings.
  Json::Value root;
  std::string masked;
  const bool parsed = ParseConfigurationText(text, &root, LOG_IS_ON(ERROR) ? &masked : nullptr);
  ORV_CONFIG_LOG() << "Applying configuration: " << masked;
  if (!parsed) {
    ORV_CONFIG_LOG() << "Error reading config file: " << platform_info::configFilePath() << " : "
                     << text.size();
    return RefuseUnreadable(masked);
  }
  const bool applied = ApplyParsed(root, masked, true);
  if (root.isObject()) {
    // Later texts replace earlier top-level members whole.
    for (const std::string& name : root.getMemberNames()) {
      configRoot[name] = std::move(root[name]);  // root is dropped next
    }
  }
  return applied;
}
