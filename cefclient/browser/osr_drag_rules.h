// The off-screen view's drag-and-drop rules that need no AppKit: the
// extension looked up for a dragged file, the names a promised file is
// written under, and the operation reported when a drag ends.
#ifndef CEFCLIENT_BROWSER_OSR_DRAG_RULES_H_
#define CEFCLIENT_BROWSER_OSR_DRAG_RULES_H_

#include <cstdint>
#include <string>

namespace client {
namespace osr_drag {

// The pasteboard type that marks a drag as CEF's own.
inline constexpr char kCEFDragDummyPboardType[] = "org.CEF.drag-dummy-type";

// The text behind the last "." of `file_name`; a name without "." is its
// own extension ("README"), a name ending in "." has the empty one.
std::string FileExtension(const std::string& file_name);

// The last path component of `file_name` ("../../x" and "/etc/x" give
// "x"), so that a promised file is made directly in the destination folder;
// "" when nothing is left that can name a file there ("", "dir/", ".", "..").
std::string PromisedFileName(const std::string& file_name);

// How many names a promised file may try in its folder: its own, then
// "name (1).ext" to "name (99).ext".
inline constexpr int kPromisedFileNames = 100;

// The name a promised file called `name` tries at its `attempt`th go:
// `name` itself at 0, then the number in brackets before the extension
// ("report (2).pdf", "README (2)", ".zshrc (2)": a leading dot starts no
// extension).
std::string NumberedFileName(const std::string& name, int attempt);

// The operation reported to the page when a drag ends: copy and move
// together (17) become copy (1); any other value passes unchanged.
uint64_t EndedOperation(uint64_t operation);

}  // namespace osr_drag
}  // namespace client

#endif  // CEFCLIENT_BROWSER_OSR_DRAG_RULES_H_
