#include "libcef/renderer/v8_extension.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <v8.h>

#include "include/cef_v8.h"
#include "libcef/renderer/v8_callbacks.h"

namespace cef_internal {

namespace {

// V8 reads an extension's source as Latin-1, so every code unit outside
// ASCII is written as a \uXXXX escape, which JavaScript reads back as the
// same character wherever it may stand (strings, identifiers, regular
// expressions, comments).
std::string ToAsciiSource(const CefString& code) {
  std::string out;
  const std::u16string utf16 = code.ToString16();
  out.reserve(utf16.size());
  for (char16_t c : utf16) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      char escape[7];
      std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out;
}

// Owns the strings V8 keeps pointers to; a base class so that it is built
// before v8::Extension reads them.
struct ExtensionText {
  ExtensionText(std::string extension_name, std::string extension_source)
      : name(std::move(extension_name)), source(std::move(extension_source)) {}
  const std::string name;
  const std::string source;
};

class Extension : private ExtensionText, public v8::Extension {
 public:
  Extension(std::string name, std::string source, CefRefPtr<CefV8Handler> handler)
      : ExtensionText(std::move(name), std::move(source)),
        v8::Extension(ExtensionText::name.c_str(), ExtensionText::source.c_str(), 0, nullptr,
                      static_cast<int>(ExtensionText::source.size())),
        handler_(std::move(handler)) {}

  const std::string& extension_name() const { return ExtensionText::name; }
  bool disabled() const { return disabled_; }
  void disable() { disabled_ = true; }

  // Called once per context for each `native function NAME();`.
  v8::Local<v8::FunctionTemplate> GetNativeFunctionTemplate(v8::Isolate* isolate,
                                                            v8::Local<v8::String> name) override {
    v8::String::Value utf16(isolate, name);
    std::u16string key(reinterpret_cast<const char16_t*>(*utf16), utf16.length());
    std::unique_ptr<HandlerData>& data = natives_[key];
    if (!data) {
      data = std::make_unique<HandlerData>();
      data->handler = handler_;
      data->name = CefString(key);
    }
    return v8::FunctionTemplate::New(isolate, HandlerFunctionCallback,
                                     v8::External::New(isolate, data.get()));
  }

 private:
  const CefRefPtr<CefV8Handler> handler_;
  bool disabled_ = false;
  // One entry per native name, living as long as the extension (the
  // process): every context's functions point at it.
  std::map<std::u16string, std::unique_ptr<HandlerData>> natives_;
};

// Registered extensions; V8 owns them, they live until the process ends.
std::vector<Extension*>& Registered() {
  static auto* registered = new std::vector<Extension*>();
  return *registered;
}

}  // namespace

std::vector<const char*> RegisteredExtensionNames() {
  std::vector<const char*> names;
  for (const Extension* extension : Registered()) {
    if (!extension->disabled()) names.push_back(extension->extension_name().c_str());
  }
  return names;
}

void DisableExtension(const char* name) {
  for (Extension* extension : Registered()) {
    if (extension->extension_name() == name) extension->disable();
  }
}

}  // namespace cef_internal

bool CefRegisterExtension(const CefString& extension_name, const CefString& javascript_code,
                          CefRefPtr<CefV8Handler> handler) {
  using cef_internal::Extension;
  const std::string name = extension_name.ToString();
  if (name.empty() || javascript_code.empty()) return false;
  for (const Extension* extension : cef_internal::Registered()) {
    if (extension->extension_name() == name) return false;
  }
  auto extension =
      std::make_unique<Extension>(name, cef_internal::ToAsciiSource(javascript_code), handler);
  cef_internal::Registered().push_back(extension.get());
  v8::RegisterExtension(std::move(extension));
  return true;
}
