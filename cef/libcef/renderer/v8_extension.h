// The registry of extensions made with CefRegisterExtension.
#ifndef CEF_LIBCEF_RENDERER_V8_EXTENSION_H_
#define CEF_LIBCEF_RENDERER_V8_EXTENSION_H_

#include <vector>

namespace cef_internal {

// The names of every extension registered so far, in registration order,
// as V8's ExtensionConfiguration takes them. The pointers stay valid for the
// life of the process.
std::vector<const char*> RegisteredExtensionNames();

// Leaves the extension |name| out of every context made from now on: used
// for one whose code fails to run, which would otherwise make the creation
// of every context fail.
void DisableExtension(const char* name);

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_V8_EXTENSION_H_
