// Applying configuration JSON texts to the store.
#include <sstream>
#include <utility>

#include "compat/json/json_compat.h"
#include "shared/config_masking.h"
#include "shared/json_value_count.h"
#include "shared/orv_configuration.h"
#include "shared/orv_configuration_log.h"
#include "shared/orv_helpers.h"
#include "shared/platform_info.h"
#include "shared/string_util.h"

namespace {

// Null passes, so a member set to null is stored as an empty string rather than left out.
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
    // A JSON boolean and a JSON string of the same spelling give the same text here, so both end
    // up as permissions.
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
      // Checked before the cast because converting a double outside int's range is undefined in
      // C++. The negated form also refuses NaN, for which both comparisons are false. For example,
      // -7.9 passes and gives "-7", while 3000000000.5 fails.
      if (!(real >= -2147483648.0 && real <= 2147483647.0)) {
        *failure = "Real out of signed integer range";
        return false;
      }
      *text = std::to_string(static_cast<int>(real));
      return true;
    }
    // Plan handles arrays and objects before calling this, so there the branch is met through
    // getValueAsVector: the list [1,[2]] gives "1" and "".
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
    // A bad element only shortens the list: [1, 3000000000.5, 2] gives just "1". The text as a
    // whole does not fail for it, unlike a scalar member with the same value.
    if (!getValueAsString(value[i], &text, &failure)) {
      ORV_CONFIG_LOG() << "Got exception" << failure;
      break;
    }
    result.push_back(text);
  }
  return result;
}

// Changes settings only; configJson and configRoot are updated by ApplyConfiguration alone.
bool ORVConfiguration::parseJSONConfiguration(std::string text, bool enforceWhitelist) {
  if (!AdmitText(text)) return false;
  Json::Value root;
  std::string masked;
  // The masked copy is asked for only when ERROR lines are written, because nothing but log lines
  // uses it.
  if (!ParseConfigurationText(text, &root, LOG_IS_ON(ERROR) ? &masked : nullptr))
    return RefuseUnreadable(masked);
  return ApplyParsed(root, masked, enforceWhitelist) == Applied::kWhole;
}

bool ORVConfiguration::AdmitText(const std::string& text) {
  const size_t values = JsonValuesAtMost(text);
  if (values <= kMaxTextValues) return true;
  ORV_CONFIG_LOG() << "Config refused unread: " << values << " values at most, bound "
                   << kMaxTextValues << " values per text";
  return false;
}

bool ORVConfiguration::RefuseUnreadable(const std::string& masked) {
  ORV_CONFIG_LOG() << "Couldn't read config: [" << masked << "]";
  ORV_CONFIG_LOG() << "Failed to read config file";
  return false;
}

// The text field serves kScalar, the values field serves kOuIds and kList, and the two flags are
// read for kUnable only.
struct ORVConfiguration::Step {
  enum class Kind {
    kSkipped,  // a top-level key left out for the whitelist
    kMember,   // a top-level member about to be set
    kScalar,   // |name| set to |text|
    kOuIds,    // the ids set to |values|
    kList,     // the list setting |name| set to |values|
    kUnable,   // a member of "config" left out
    kNested,   // a member of "config" about to be set
    kFailed,   // a value that cannot be converted: the end
  };
  explicit Step(Kind step_kind, std::string step_name = "", std::string step_text = "",
                std::vector<std::string> step_values = {})
      : kind(step_kind),
        name(std::move(step_name)),
        text(std::move(step_text)),
        values(std::move(step_values)) {}

  Kind kind;
  std::string name;
  std::string text;
  std::vector<std::string> values;
  // Why a member of "config" was left out.
  bool convertible = false;
  bool whitelisted = false;
};

// With the whitelist enforced, {"deviceId":"d","config":{"x":1,"baseUrl":"u"}} becomes kMember
// config, kNested baseUrl, kScalar baseUrl "u", kUnable x, kMember deviceId, kScalar deviceId "d".
// The log steps sit among the settings so that lines and changes come out in this order.
std::vector<ORVConfiguration::Step> ORVConfiguration::Plan(Json::Value& root,
                                                           bool enforceWhitelist) const {
  using Kind = Step::Kind;
  std::vector<Step> plan;
  // Only an object has member names to ask for; any other root gives an empty plan.
  const std::vector<std::string> names =
      root.isObject() ? root.getMemberNames() : std::vector<std::string>();
  // JsonCpp returns member names sorted, not in text order. Which members come before a failing
  // one, and so stay applied, therefore depends on their names.
  for (const std::string& name : names) {
    if (Contains(ignoredKeys, name)) continue;
    if (enforceWhitelist && !Contains(keyWhitelist, name)) {
      plan.emplace_back(Kind::kSkipped, name);
      continue;
    }
    // Planned before the value is examined, so an object under a name other than "config" is still
    // announced in the log although no setting follows.
    plan.emplace_back(Kind::kMember, name);
    Json::Value& value = root[name];
    if (IsConvertibleToText(value)) {
      std::string setting;
      std::string failure;
      if (!getValueAsString(value, &setting, &failure)) {
        // Planning stops here, but the steps already planned are still taken if the store has room
        // for them.
        plan.emplace_back(Kind::kFailed);
        return plan;
      }
      plan.emplace_back(Kind::kScalar, name, std::move(setting));
    } else if (name == "ouIds" && value.isArray()) {
      plan.emplace_back(Kind::kOuIds, name, "", getValueAsVector(value));
    } else if (value.isArray()) {
      plan.emplace_back(Kind::kList, name, "", getValueAsVector(value));
    } else if (name == "config") {
      for (const std::string& member : value.getMemberNames()) {
        Json::Value& nested = value[member];
        Step unable(Kind::kUnable, member);
        // Members of "config" are held to the whitelist even when enforceWhitelist is false; that
        // flag governs top-level keys only.
        unable.whitelisted = Contains(keyWhitelist, "config." + member);
        unable.convertible = IsConvertibleToText(nested);
        if (!unable.whitelisted || !unable.convertible) {
          plan.push_back(std::move(unable));
          continue;
        }
        plan.emplace_back(Kind::kNested, member);
        std::string setting;
        std::string failure;
        if (!getValueAsString(nested, &setting, &failure)) {
          plan.emplace_back(Kind::kFailed);
          return plan;
        }
        // Stored without the "config." prefix, so config.deviceId and a top-level deviceId share
        // one setting. As "config" sorts before "deviceId", the top-level value is written last
        // and wins.
        plan.emplace_back(Kind::kScalar, member, std::move(setting));
      }
    }
  }
  return plan;
}

// Estimates the result without changing anything. A store of 9999 members accepts one new setting,
// reaching the bound of 10000 exactly, and refuses two.
bool ORVConfiguration::AdmitGrowth(const std::vector<Step>& plan) const {
  size_t members = permissions.size() + stringConfig.size() + ouIds.size();
  size_t bytes = 0;
  for (const auto& permission : permissions) bytes += permission.first.size();
  for (const auto& setting : stringConfig) bytes += setting.first.size() + setting.second.size();
  for (const std::string& id : ouIds) bytes += id.size();
  // What the plan adds. A new text for a kept setting counts beside the old
  // one, and lists count whole: the bounds are far above what is real.
  for (const Step& step : plan) {
    if (step.kind == Step::Kind::kScalar) {
      const bool permission = IsPermissionText(step.text);
      const bool known = permission ? permissions.count(ToLower(step.name)) != 0
                                    : stringConfig.count(step.name) != 0;
      // Looks at the store, not at earlier steps, so a new name planned twice counts as two
      // members. The estimate can be too high for such a plan.
      if (!known) {
        ++members;
        bytes += step.name.size();
      }
      // A permission keeps only a boolean, so just its name costs bytes. Replacing a 10-byte text
      // under "baseUrl" with one of 12 counts 7 + 10 + 12 = 29 bytes, though 19 remain afterwards.
      if (!permission) bytes += step.text.size();
    } else if (step.kind == Step::Kind::kOuIds || step.kind == Step::Kind::kList) {
      members += step.values.size();
      for (const std::string& value : step.values) bytes += value.size();
    }
  }
  if (members <= kMaxStoredMembers && bytes <= kMaxStoredBytes) return true;
  ORV_CONFIG_LOG() << "Config refused: the store would hold " << members << " members and " << bytes
                   << " bytes, bound " << kMaxStoredMembers << " members and " << kMaxStoredBytes
                   << " bytes";
  return false;
}

ORVConfiguration::Applied ORVConfiguration::ApplyParsed(Json::Value& root,
                                                        const std::string& masked,
                                                        bool enforceWhitelist) {
  // A refused text writes its one line, not its own.
  std::vector<Step> plan = Plan(root, enforceWhitelist);
  // Has to precede the loop below, since steps once taken are not rolled back.
  if (!AdmitGrowth(plan)) return Applied::kRefused;
  // The digit is 0 when the whitelist is enforced and 1 when it is not.
  ORV_CONFIG_LOG() << "Parsing: " << (enforceWhitelist ? "0" : "1") << " config: [" << masked
                   << "]";

  // An array gives an empty plan, so without this test it would count as wholly applied. An empty
  // array does pass as such.
  if (root.isArray() && root.size() > 0) {
    ORV_CONFIG_LOG() << "Could not parse JSON configuration.";
    return Applied::kInPart;
  }
  // Each step's texts are moved into the store: the plan is not read again.
  for (Step& step : plan) {
    switch (step.kind) {
      case Step::Kind::kSkipped:
        ORV_CONFIG_LOG() << "Skipped non-whitelist key: " << MaskConfigurationText(step.name);
        break;
      case Step::Kind::kMember:
        ORV_CONFIG_LOG() << "Setting config variable: " << MaskConfigurationText(step.name);
        break;
      case Step::Kind::kScalar:
        // A change callback runs inside this call, so it sees the settings of earlier steps but
        // not those still to come.
        SaveConfigurationSetting(step.name, std::move(step.text));
        break;
      case Step::Kind::kOuIds:
        // Assigned directly, so the ids replace the previous list whole, whatever the state of the
        // prefix gate, and no callback runs.
        ouIds = std::move(step.values);
        break;
      case Step::Kind::kList:
        SaveConfigurationSetting(step.name, std::move(step.values));
        break;
      case Step::Kind::kUnable:
        ORV_CONFIG_LOG() << "Unable to set config variable [" << MaskConfigurationText(step.name)
                         << "] String/Whitelist: " << step.convertible << "/" << step.whitelisted;
        break;
      case Step::Kind::kNested:
        ORV_CONFIG_LOG() << "Setting nested config object variable: config."
                         << MaskConfigurationText(step.name);
        break;
      case Step::Kind::kFailed:
        ORV_CONFIG_LOG() << "Could not parse JSON configuration.";
        return Applied::kInPart;
    }
  }
  // std::hex comes after the pid, so the pid stays decimal and only the thread id is hexadecimal.
  ORV_CONFIG_LOG() << "Read ORV configuration, pid=" << ORVHelpers::getPid()
                   << ", thread=" << std::hex << ORVHelpers::getThreadId();
  return Applied::kWhole;
}

bool ORVConfiguration::ApplyConfiguration(std::string text) {
  if (!AdmitText(text)) return false;
  // One reading of the text serves its log lines, configRoot and the
  // settings.
  Json::Value root;
  std::string masked;
  const bool parsed = ParseConfigurationText(text, &root, LOG_IS_ON(ERROR) ? &masked : nullptr);
  ORV_CONFIG_LOG() << "Applying configuration: " << masked;
  if (!parsed) {
    // An unreadable text is still kept in configJson, whereas one refused for the bounds leaves
    // the previous text in place.
    configJson = text;
    ORV_CONFIG_LOG() << "Error reading config file: " << platform_info::configFilePath() << " : "
                     << text.size();
    return RefuseUnreadable(masked);
  }
  const Applied applied = ApplyParsed(root, masked, true);
  // Only a refusal stops here. A text applied in part is kept and merged below as well, including
  // members that were skipped or never reached.
  if (applied == Applied::kRefused) return false;
  configJson = text;
  // Has to follow ApplyParsed, because the moves empty root. If one text has only baseUrl in
  // "config" and the next only schoolId, configRoot ends with schoolId alone there, while the
  // string settings keep both.
  if (root.isObject()) {
    // Later texts replace earlier top-level members whole.
    for (const std::string& name : root.getMemberNames()) {
      configRoot[name] = std::move(root[name]);  // root is dropped next
    }
  }
  return applied == Applied::kWhole;
}
