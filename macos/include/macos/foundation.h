// Foundation operations, as the programs call them, over what the machine
// offers. Texts are UTF-8. No operation fails: a value that cannot be had is
// "" (or 0).
#ifndef MACOS_FOUNDATION_H_
#define MACOS_FOUNDATION_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace macos {

// [[NSBundle mainBundle] bundlePath]: the enclosing NAME.app when the running
// executable lies at NAME.app/Contents/MacOS/, else the executable's folder.
std::string MainBundlePath();

// [[NSBundle mainBundle] infoDictionary][key] for a string value: read from
// the main bundle's Contents/Info.plist. "" when the file, the key or a string
// value is missing.
std::string MainBundleInfoString(const std::string& key);

// [NSDictionary dictionaryWithContentsOfFile:] limited to the string values
// of the top-level dictionary of an XML property list. False when the file
// cannot be read or is not a property list with a top-level <dict>. Only a
// regular file of at most kMaxPropertyListSize bytes is read, and opening it
// never blocks: other programs' bundles may hold a FIFO, a device or a huge
// file where the list should be, and reading them must neither hang nor
// grow without end.
constexpr size_t kMaxPropertyListSize = 1 << 20;  // far above a real Info.plist
bool ReadPropertyListStrings(const std::string& path, std::map<std::string, std::string>* strings);
// The same on the text of a property list, in time linear in its size.
bool ParsePropertyListStrings(const std::string& xml, std::map<std::string, std::string>* strings);

// [[NSProcessInfo processInfo] physicalMemory], in bytes.
uint64_t PhysicalMemory();
// [[NSProcessInfo processInfo] environment]: the process's environment
// variables by name (the first of a name given twice).
std::map<std::string, std::string> ProcessEnvironment();

// "ProductVersion" of the system version property list; on this platform the
// VERSION_ID of /etc/os-release.
std::string SystemProductVersion();

// [[NSHost currentHost] localizedName]: the host name.
std::string HostLocalizedName();

// NSUserName(): the login name of the effective user.
std::string UserName();

// NSLog: one line on stderr with the date, the process name and id, or,
// while a handler is set, the bare text handed to that handler instead.
// Thread-safe.
void NSLog(const std::string& text);
// Routes the system log to `handler` (a program that prints a transcript
// shows it there); an empty handler restores standard error. The handler
// runs on the logging thread and must not call NSLog itself.
void SetSystemLogHandler(std::function<void(const std::string& text)> handler);

// The bundle that holds `executable`: X.app when it lies at
// X.app/Contents/MacOS/NAME, else "".
std::string BundleOfExecutable(const std::string& executable);

// NSString's path operations on plain texts, for code that holds no
// NSString: stringByAppendingPathComponent: (slashes between the two folded
// into one), stringByDeletingLastPathComponent ("/" stays "/", a name alone
// gives ""), lastPathComponent (trailing slashes ignored) and hasSuffix:.
std::string PathByAppendingComponent(const std::string& path, const std::string& component);
std::string PathByDeletingLastComponent(const std::string& path);
std::string LastPathComponent(const std::string& path);
bool HasSuffix(const std::string& text, const std::string& suffix);

}  // namespace macos

#endif  // MACOS_FOUNDATION_H_
