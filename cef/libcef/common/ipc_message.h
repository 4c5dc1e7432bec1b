// What travels over the IpcChannel between the browser process and a
// renderer: a message type and a list of fields, encoded into one frame.
//
// Every message the browser process sends is a command. The renderer carries
// each one out whole, sending whatever the command causes on the way, and
// ends it with exactly one kCommandDone (after kCommandFailed when it could
// not be carried out). Commands are handled strictly in the order sent, so a
// browser process that has seen as many kCommandDone as it sent commands
// knows the renderer is idle.
#ifndef CEF_LIBCEF_COMMON_IPC_MESSAGE_H_
#define CEF_LIBCEF_COMMON_IPC_MESSAGE_H_

#include <cstdint>
#include <string>

#include "include/cef_values.h"

namespace cef_internal {

enum class IpcType : uint8_t {
  // Browser process to renderer. Fields in brackets.
  kInit = 1,        // [extra_info: list]; the first command, exactly once
  kCreateBrowser,   // [browser: int]
  kLoad,            // [browser: int, frame: string, url: string, script: string]
  kEval,            // [browser: int, frame: string, code: string]
  kEvalDetached,    // [code: string]
  kProcessMessage,  // [browser: int, name: string, args: list]
  kFocus,           // [browser: int, frame: string, node: int (IpcFocusNode)]
  kCloseBrowser,    // [browser: int]

  // Renderer to browser process. kProcessMessage above is also sent this way.
  kMessageHandled = 64,  // [name: string, handled: bool]
  kConsole,              // [line: string]
  kLog,                  // [severity: string, message: string]
  kEvalResult,           // [json: string or null, exception: string or null]
  kCommandFailed,        // [reason: string]
  kCommandDone,          // []
};

// What the focus moves to.
enum IpcFocusNode { kFocusNone = 0, kFocusPlain = 1, kFocusEditable = 2 };

struct IpcMessage {
  IpcType type = IpcType::kCommandDone;
  CefRefPtr<CefListValue> fields;
};

// A message of |type| with an empty field list to fill.
IpcMessage MakeIpcMessage(IpcType type);

// Encodes |message| into |frame|. False when a list nests deeper than the
// wire format allows; |frame| is then unspecified.
bool EncodeIpcMessage(const IpcMessage& message, std::string* frame);

// Appends the kLog message (severity, message) to |frame| as
// EncodeIpcMessage would encode it, without building its field list: the
// renderer writes one for every line of its log.
void EncodeIpcLogLine(const std::string& severity, const std::string& message, std::string* frame);

// Decodes |frame|. False for anything malformed: unknown type or value tag,
// truncated or trailing bytes, nesting too deep.
bool DecodeIpcMessage(const std::string& frame, IpcMessage* message);

// Makes |to| a deep copy of |from| (null |from|: empty).
void CopyListEntries(CefRefPtr<CefListValue> from, CefRefPtr<CefListValue> to);

// Field access that tolerates a peer's mistakes: a missing entry or one of
// another type reads as 0, false, "" or an empty list.
int IpcInt(const IpcMessage& message, size_t index);
bool IpcBool(const IpcMessage& message, size_t index);
std::string IpcString(const IpcMessage& message, size_t index);
bool IpcIsNull(const IpcMessage& message, size_t index);
CefRefPtr<CefListValue> IpcList(const IpcMessage& message, size_t index);

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_IPC_MESSAGE_H_
