#include "shared/trigger_handler.h"

#include <json/value.h>

#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "compat/json/json_compat.h"
#include "include/cef_process_message.h"
#include "shared/app_code_js.h"
#include "shared/config_masking.h"
#include "shared/log_proxy_appender.h"
#include "shared/orv_configuration.h"
#include "shared/orv_helpers.h"
#include "shared/orv_readiness_tests.h"
#include "shared/platform_info.h"
#include "shared/string_util.h"
#include "shared/v8util.h"

log4cxx::LoggerPtr TriggerHandler::logger = log4cxx::Logger::getLogger("com.orv.sb.TriggerHandler");

namespace {

const char kExtensionName[] = "v8/ORV_nativeClient";
const char kInvalidArguments[] = "Invalid method arguments";

// Process messages to the browser process.
const char kEventMessage[] = "event";
const char kQuitMessage[] = "quit";
const char kSecurityUpdateMessage[] = "securityUpdate";

// Events that the renderer acts on before it forwards them.
const char kUpdateConfigEvent[] = "UpdateConfig";
const char kDoSendLogsEvent[] = "DoSendLogs";

// The browser of the V8 context that is current during a native call; null
// in a context made without one.
CefRefPtr<CefBrowser> CurrentBrowser() {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  return context ? context->GetBrowser() : nullptr;
}

const void* Address(const void* object) { return object; }

// The calling thread's id in lower-case hexadecimal. Formatted apart: log4cxx
// reuses one stream per thread, so a std::hex would stick to later lines.
std::string ThreadIdText() {
  char text[16];
  std::snprintf(text, sizeof(text), "%x", ORVHelpers::getThreadId());
  return text;
}

// Sizes the message's argument list to the arguments and copies each into
// its entry: a string as it was admitted (its bytes are taken), any other
// value through |conversion|; a value the conversion refuses is logged and
// stays null, and so does a string refused when admitted. The caller keeps
// |conversion| until the message is sent, so that page code run meanwhile
// cannot copy more through calls of its own.
void copyArgsToMessage(const CefV8ValueList& arguments, v8util::Conversion& conversion,
                       CefRefPtr<CefProcessMessage> message, log4cxx::LoggerPtr logger) {
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetSize(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) {
    const int index = static_cast<int>(i);
    if (arguments[i]->IsString()) {
      list->SetString(index, arguments[i]->GetStringValue());
    } else if (!conversion.SetListValue(list, index, arguments[i])) {
      LOG4CXX_ERROR(logger,
                    "failed to xfer argument " << i << " = " << Address(arguments[i].get()));
    }
  }
}

// One ERROR line per argument of a call that was refused.
void argumentListDump(const CefV8ValueList& arguments, log4cxx::LoggerPtr logger) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const CefRefPtr<CefV8Value>& value = arguments[i];
    std::string shown = "?";
    if (!value->IsValid()) {
      shown = " invalid ";
    } else if (value->IsString()) {
      shown = MaskConfigurationText(value->GetStringValue().ToString());
    }
    LOG4CXX_ERROR(logger, "arg[" << i << "]" << shown);
  }
}

// The page event script: ORV_native.sendEvent('name'); or, with a payload,
// ORV_native.sendEvent('name','payload');
std::string PageEventScript(const std::string& eventName, const std::string& payload) {
  std::string script = "ORV_native.sendEvent('" + EscapeString(eventName) + "'";
  if (!payload.empty()) script += ",'" + EscapeString(payload) + "'";
  return script + ");";
}

// The V8 value for one platform-info member; null for a member that has no
// scalar value.
CefRefPtr<CefV8Value> PlatformInfoValue(const Json::Value& member) {
  switch (member.type()) {
    case Json::intValue:
      return CefV8Value::CreateInt(member.asInt());
    case Json::uintValue:
    case Json::realValue:
      return CefV8Value::CreateDouble(member.asDouble());
    case Json::stringValue:
      return CefV8Value::CreateString(member.asString());
    case Json::booleanValue:
      return CefV8Value::CreateBool(member.asBool());
    default:
      return nullptr;
  }
}

}  // namespace

// The call's arguments, admitted through its conversion before the function
// reads any of them. The conversion lives for the whole call: what the
// function copies and what calls made meanwhile by page code copy take from
// the same bound.
struct TriggerHandler::Call {
  explicit Call(const CefV8ValueList& page_arguments)
      : arguments(conversion.AdmitArguments(page_arguments, &refused)) {}

  v8util::Conversion conversion;
  std::vector<bool> refused;
  CefV8ValueList arguments;
};

TriggerHandler::TriggerHandler() {}

TriggerHandler::~TriggerHandler() {}

void TriggerHandler::setup() {
  const std::string code(reinterpret_cast<const char*>(shared_app_code_js), shared_app_code_js_len);
  LOG4CXX_DEBUG(logger, "Entering TriggerHandler::setup");
  if (!CefRegisterExtension(kExtensionName, code, this)) {
    LOG4CXX_WARN(logger, "failed to register ORV_nativeClient");
  }
}

bool TriggerHandler::Execute(const CefString& name, CefRefPtr<CefV8Value> /*object*/,
                             const CefV8ValueList& page_arguments, CefRefPtr<CefV8Value>& retval,
                             CefString& exception) {
  const std::string function = name.ToString();
  LOG4CXX_DEBUG(logger,
                "into execute of " << function << " with arguments size " << page_arguments.size());

  // Every function, whatever it does with them, reads only what was admitted.
  Call call(page_arguments);
  const CefV8ValueList& arguments = call.arguments;
  if (function == "onEvent") return OnEvent(call, exception);
  if (function == "quit") return Quit(call);
  if (function == "castle") {
    std::string payload;
    if (!arguments.empty() && arguments[0]->IsString())
      payload = arguments[0]->GetStringValue().ToString();
    // The page event script holds the payload once more, escaped (up to
    // four bytes for one), and is logged and compiled: that copy counts
    // too. Past the bound "bounce" goes without payload, as for a string
    // refused when admitted.
    if (!call.conversion.TakeBytes(EscapedSize(payload))) payload.clear();
    trigger("bounce", std::move(payload));
    return true;
  }
  if (function == "getPlatformInfo") {
    if (arguments.size() != 1 || !arguments[0]->IsObject()) {
      exception = kInvalidArguments;
      return true;
    }
    CefRefPtr<CefV8Value> target = arguments[0];
    setPlatformInfo(target);
    return true;
  }
  if (function == "addReadinessTests") {
    if (arguments.size() != 1 || !arguments[0]->IsArray()) {
      exception = kInvalidArguments;
      return true;
    }
    CefRefPtr<CefV8Value> tests = arguments[0];
    addReadinessTests(tests);
    return true;
  }
  if (function == "getSavedReadiness") {
    retval = CefV8Value::CreateString(ORVReadinessTests::RetrieveStored());
    return true;
  }
  if (function == "parseSecurityDetails") return ParseSecurityDetails(arguments, exception);
  if (function == "quitting") {
    trigger("quitting", "");
    return true;
  }
  exception = kInvalidArguments;
  return true;
}

bool TriggerHandler::OnEvent(Call& call, CefString& exception) {
  const CefV8ValueList& arguments = call.arguments;
  // A name refused for the byte bound was a string: the event goes without it.
  if (arguments.empty() || arguments.size() > 2 || !(arguments[0]->IsString() || call.refused[0])) {
    LOG4CXX_ERROR(logger,
                  "Cannot understand this onEvent call with " << arguments.size() << " arguments");
    argumentListDump(arguments, logger);
    exception = kInvalidArguments;
    return true;
  }
  CefRefPtr<CefBrowser> browser = CurrentBrowser();
  if (!browser) return false;

  // The call's conversion lives until the message is sent: the local steps
  // below run page code (DoSendLogs reads App.attributes).
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kEventMessage);
  copyArgsToMessage(arguments, call.conversion, message, logger);
  LOG4CXX_DEBUG(logger,
                "Sending event with " << message->GetArgumentList()->GetSize() << " arguments");

  // The renderer acts on these before the browser process hears of them;
  // the event is forwarded whatever the local step did. A text refused for
  // the byte bound is not read, parsed or logged.
  const std::string event = arguments[0]->GetStringValue().ToString();
  if (event == kUpdateConfigEvent && arguments.size() == 2 && !call.refused[1]) {
    std::string text;
    if (arguments[1]->IsString()) text = arguments[1]->GetStringValue().ToString();
    LOG4CXX_DEBUG(logger, "Updating JSON Config from bridge with: " << MaskConfigurationText(text));
    ORVConfiguration::get()->parseJSONConfiguration(std::move(text), false);
  } else if (event == kDoSendLogsEvent) {
    log4cxx::LogProxyAppender::writeJavascript(CefV8Context::GetCurrentContext());
  }

  browser->SendProcessMessage(PID_BROWSER, message);
  return true;
}

bool TriggerHandler::Quit(Call& call) {
  LOG4CXX_INFO(logger, "handling command to quit message loop per orders in process "
                           << ORVHelpers::getPid() << ", thread=" << ThreadIdText());
  CefRefPtr<CefBrowser> browser = CurrentBrowser();
  if (!browser) return false;

  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kQuitMessage);
  copyArgsToMessage(call.arguments, call.conversion, message, logger);
  LOG4CXX_DEBUG(logger,
                "Sending quit event, arglist size=" << message->GetArgumentList()->GetSize());
  // The browser process decides what quitting means; the renderer runs on.
  browser->SendProcessMessage(PID_BROWSER, message);
  return true;
}

bool TriggerHandler::ParseSecurityDetails(const CefV8ValueList& arguments, CefString& exception) {
  if (arguments.size() != 1 || !arguments[0]->IsString()) {
    exception = kInvalidArguments;
    return true;
  }
  LOG4CXX_INFO(logger, "Parsing security details from web application.");
  CefRefPtr<CefBrowser> browser = CurrentBrowser();
  if (!browser) return false;

  const std::string text = arguments[0]->GetStringValue().ToString();
  ORVConfiguration::get()->parseJSONConfiguration(text, false);

  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kSecurityUpdateMessage);
  message->GetArgumentList()->SetString(0, text);
  browser->SendProcessMessage(PID_BROWSER, message);
  return true;
}

bool TriggerHandler::trigger(std::string eventName, std::string payload) {
  LOG4CXX_INFO(logger, "In trigger aka emit(" << eventName << ")");
  const std::string script = PageEventScript(eventName, payload);
  // Masked before escaping: the escapes would hide the names from the
  // masker. The page gets the payload as it came.
  LOG4CXX_INFO(logger,
               "About to execute " << PageEventScript(eventName, MaskConfigurationText(payload)));

  CefRefPtr<CefBrowser> browser = CurrentBrowser();
  LOG4CXX_DEBUG(logger, "browser is " << Address(browser.get()));
  if (!browser) return false;
  // Page events always go to the main frame, also for calls from sub-frames.
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  LOG4CXX_DEBUG(logger, "frame is " << Address(frame.get()));
  if (!frame) return false;

  frame->ExecuteJavaScript(script, frame->GetURL(), 0);
  return true;
}

void TriggerHandler::setPlatformInfo(CefRefPtr<CefV8Value>& object) {
  LOG4CXX_DEBUG(logger, "Filling in platform info, pid=" << ORVHelpers::getPid()
                                                         << ", thread=" << ThreadIdText());
  const Json::Value info = platform_info::toJSON();
  // Member names come in the JSON library's (byte) order.
  for (const std::string& key : info.getMemberNames()) {
    const Json::Value& member = info[key];
    CefRefPtr<CefV8Value> value = PlatformInfoValue(member);
    if (!value) {
      LOG4CXX_ERROR(logger, "Invalid JSON PlatformInfo Key: "
                                << key << " -> " << json_compat::StyledWrite(member) << "("
                                << static_cast<int>(member.type()) << ")");
      continue;
    }
    object->SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE);
  }
}

void TriggerHandler::addReadinessTests(CefRefPtr<CefV8Value>& tests) {
  const std::vector<CefRefPtr<CefV8Value>> native_tests = {ORVReadinessTests::CanWriteFolder()};
  for (const CefRefPtr<CefV8Value>& test : native_tests) {
    if (!test) continue;  // no V8 object could be made
    // A list already as long as an int counts has no place for the test.
    const int length = tests->GetArrayLength();
    if (length < 0 || length == std::numeric_limits<int>::max()) continue;
    const int position = length + 1;
    test->SetValue("id", CefV8Value::CreateInt(position), V8_PROPERTY_ATTRIBUTE_NONE);
    test->SetValue("order", CefV8Value::CreateInt(position), V8_PROPERTY_ATTRIBUTE_NONE);
    tests->SetValue(position - 1, test);
  }
}
