// Command-line switches by which the browser process starts a renderer.
#ifndef CEF_LIBCEF_COMMON_IPC_SWITCHES_H_
#define CEF_LIBCEF_COMMON_IPC_SWITCHES_H_

namespace cef_internal {

// --type=renderer: the process type.
constexpr char kProcessTypeSwitch[] = "type";
constexpr char kRendererProcessType[] = "renderer";
// --ipc-fd=N: the inherited descriptor of the renderer's end of the channel.
constexpr char kIpcFdSwitch[] = "ipc-fd";

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_IPC_SWITCHES_H_
