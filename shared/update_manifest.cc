/*
 * Writes and parses the text of an update manifest. ParseManifest takes the header, the version
 * line and then one entry per line, checking each path and the order as it goes, and finally looks
 * for files that are also folders. FormatManifest produces the same format but checks nothing, so
 * its caller answers for the version and the paths. Sizes, digests and line order each have a
 * single accepted spelling, so one version and set of entries has just one valid text.
 */
#include "shared/update_manifest.h"

#include <sodium.h>

#include <algorithm>
#include <set>

#include "shared/update_unzip_names.h"
#include "shared/update_version.h"

namespace orv {

const char kManifestFileName[] = "update.manifest";
const char kSignatureFileName[] = "update.manifest.sig";
const char kInstallScriptPath[] = "updaterFolder/orv_silent_install";

namespace {

// These two are arrays, not pointers, because sizeof minus one (the NUL) serves as their length
// below.
const char kHeaderLine[] = "orv-update-manifest 2\n";
const char kVersionPrefix[] = "version ";
const char kExecutableMode[] = "x";
const char kPlainMode[] = "-";

bool ParseSize(const std::string& text, uint64_t* size) {
  // The largest uint64_t has 20 digits, so anything longer is refused at once. A leading zero is
  // allowed only in "0" itself.
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap silently.
    // 18446744073709551615 just passes: at its last digit the limit is 1844674407370955161, equal
    // to |value|. Ending in 6 instead, the limit is one lower and the text is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *size = value;
  return true;
}

// Each pair of digits makes one byte, high digit first: "9f" gives 9 * 16 + 15 = 159. Upper case
// is refused, unlike in key files. A failure can leave |digest| partly filled.
bool ParseSha256(const std::string& text, Sha256* digest) {
  if (text.size() != digest->size() * 2) return false;
  for (size_t i = 0; i < digest->size(); ++i) {
    unsigned value = 0;
    for (char c : text.substr(i * 2, 2)) {
      if (c >= '0' && c <= '9') {
        value = value * 16 + static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value = value * 16 + static_cast<unsigned>(c - 'a' + 10);
      } else {
        return false;
      }
    }
    (*digest)[i] = static_cast<unsigned char>(value);
  }
  return true;
}

// Splits one manifest line (without its "\n") into an entry.
UpdateStatus ParseLine(const std::string& line, ManifestEntry* entry) {
  std::vector<std::string> fields;
  // Empty fields are kept, so a doubled or trailing tab raises the count above four and an empty
  // line counts as one field; the size check below refuses both.
  for (size_t start = 0;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (fields.size() != 4) {
    return UpdateStatus::Error("a line is a path, a size, a SHA-256 and a mode, separated by tabs");
  }
  entry->path = fields[0];
  UpdateStatus path = CheckManifestPath(entry->path);
  if (!path.ok()) return path;
  if (!ParseSize(fields[1], &entry->size)) {
    return UpdateStatus::Error("the size of " + Quoted(entry->path) + " is not a decimal number");
  }
  if (!ParseSha256(fields[2], &entry->sha256)) {
    return UpdateStatus::Error("the SHA-256 of " + Quoted(entry->path) +
                               " is not 64 lower-case hexadecimal digits");
  }
  if (fields[3] != kExecutableMode && fields[3] != kPlainMode) {
    return UpdateStatus::Error("the mode of " + Quoted(entry->path) +
                               " is neither \"x\" nor \"-\"");
  }
  entry->executable = fields[3] == kExecutableMode;
  return UpdateStatus::OK();
}

// The version line at |start| of |text|; |start| moves past it.
UpdateStatus ParseVersionLine(const std::string& text, size_t* start, std::string* version) {
  size_t end = text.find('\n', *start);
  const size_t prefix = sizeof(kVersionPrefix) - 1;
  // The prefix holds no line feed, so once it matches, |end| lies at or beyond its last character
  // and the length computed below cannot wrap around.
  if (end == std::string::npos || text.compare(*start, prefix, kVersionPrefix) != 0) {
    return UpdateStatus::Error("line 2 of the manifest: it is not the line \"version V\"");
  }
  *version = text.substr(*start + prefix, end - *start - prefix);
  UpdateStatus checked = CheckVersion(*version);
  if (!checked.ok()) return UpdateStatus::Error("line 2 of the manifest: " + checked.message());
  *start = end + 1;
  return UpdateStatus::OK();
}

// unzip cannot write a file where another file's folder is, nor a folder
// where the manifest or its signature lies.
UpdateStatus CheckNoFileIsAFolder(const Manifest& manifest) {
  // The manifest's two files are not among the entries, so they are added by hand; this refuses a
  // path such as "update.manifest/x".
  std::set<std::string> files = {kManifestFileName, kSignatureFileName};
  for (const ManifestEntry& entry : manifest.entries) files.insert(entry.path);
  // Comparing neighbouring entries would not do: "a", "a-b" and "a/b" are in byte order, yet "a"
  // clashes with "a/b". Here the folder "a/" loses its slash and is found among the files.
  for (const std::string& folder : ListedFolders(manifest)) {
    const std::string name = folder.substr(0, folder.size() - 1);
    if (files.count(name) != 0) {
      return UpdateStatus::Error(Quoted(name) + " is both a file and a folder");
    }
  }
  return UpdateStatus::OK();
}

}  // namespace

UpdateStatus CheckManifestPath(const std::string& path) {
  if (path == kManifestFileName || path == kSignatureFileName) {
    return UpdateStatus::Error(Quoted(path) + " is the manifest's own file name");
  }
  // Read as unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not count as negative and
  // fail. Tab and line feed must be refused because they separate the manifest's fields and lines.
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f) {
      return UpdateStatus::Error(Quoted(path) + " holds a control character");
    }
  }
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string component = path.substr(start, slash == std::string::npos ? slash : slash - start);
    // A leading, trailing or doubled "/" shows up as an empty component, and so does an empty
    // path.
    if (component.empty() || component == "." || component == "..") {
      return UpdateStatus::Error(Quoted(path) +
                                 " is not a plain relative path (empty, \".\" or \"..\" part)");
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // With no component empty, the number of slashes is the number of folders the file lies in.
  if (static_cast<size_t>(std::count(path.begin(), path.end(), '/')) > kMaxFolderDepth) {
    return UpdateStatus::Error(Quoted(path) + " is nested too deeply: in more than " +
                               std::to_string(kMaxFolderDepth) + " folders");
  }
  return CheckUnzipKeepsName(path);
}

bool operator==(const ManifestEntry& a, const ManifestEntry& b) {
  return a.path == b.path && a.size == b.size && a.sha256 == b.sha256 &&
         a.executable == b.executable;
}

bool operator==(const Manifest& a, const Manifest& b) {
  return a.version == b.version && a.entries == b.entries;
}

std::set<std::string> ListedFolders(const Manifest& manifest) {
  std::set<std::string> folders;
  for (const ManifestEntry& entry : manifest.entries) {
    // Cuts the path after each slash: "a/b/c" gives "a/" and "a/b/". The set drops repeats and
    // sorts a folder before those inside it, so parents come first when the folders are added to
    // an archive.
    for (size_t slash = entry.path.find('/'); slash != std::string::npos;
         slash = entry.path.find('/', slash + 1)) {
      folders.insert(entry.path.substr(0, slash + 1));
    }
  }
  return folders;
}

std::string FormatManifest(const std::string& version, std::vector<ManifestEntry> entries) {
  // The same byte order that ParseManifest demands; |entries| is a copy, so the caller's list
  // keeps its order.
  std::sort(entries.begin(), entries.end(),
            [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
  std::string text = std::string(kHeaderLine) + kVersionPrefix + version + "\n";
  for (const ManifestEntry& entry : entries) {
    char hex[sizeof(entry.sha256) * 2 + 1];
    sodium_bin2hex(hex, sizeof(hex), entry.sha256.data(), entry.sha256.size());
    text += entry.path + "\t" + std::to_string(entry.size) + "\t" + hex + "\t" +
            (entry.executable ? kExecutableMode : kPlainMode) + "\n";
  }
  return text;
}

// On failure |manifest| may hold the version and the entries read so far, so only the status tells
// whether it can be used.
UpdateStatus ParseManifest(const std::string& text, Manifest* manifest) {
  std::vector<ManifestEntry>* entries = &manifest->entries;
  entries->clear();
  if (text.compare(0, sizeof(kHeaderLine) - 1, kHeaderLine) != 0) {
    return UpdateStatus::Error(
        "the manifest does not begin with the line \"orv-update-manifest 2\"");
  }
  size_t start = sizeof(kHeaderLine) - 1;
  UpdateStatus version = ParseVersionLine(text, &start, &manifest->version);
  if (!version.ok()) return version;
  // Counting starts at 3 because the header and version lines are already consumed. A text that
  // ends there gives an empty list.
  for (int number = 3; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    std::string where = "line " + std::to_string(number) + " of the manifest: ";
    if (end == std::string::npos)
      return UpdateStatus::Error(where + "it does not end in a line feed");
    ManifestEntry entry;
    UpdateStatus line = ParseLine(text.substr(start, end - start), &entry);
    if (!line.ok()) return UpdateStatus::Error(where + line.message());
    // Strictly rising order rules out duplicates too, so each path leads to one entry.
    if (!entries->empty() && !(entries->back().path < entry.path)) {
      return UpdateStatus::Error(where + Quoted(entry.path) + " is out of order or listed twice");
    }
    entries->push_back(std::move(entry));
    start = end + 1;
  }
  return CheckNoFileIsAFolder(*manifest);
}

}  // namespace orv
