#include "shared/update_manifest.h"

#include <sodium.h>

#include <algorithm>

namespace orv {

const char kManifestFileName[] = "update.manifest";
const char kSignatureFileName[] = "update.manifest.sig";
const char kInstallScriptPath[] = "updaterFolder/orv_silent_install";

namespace {

const char kHeaderLine[] = "orv-update-manifest 1\n";

bool ParseSize(const std::string& text, uint64_t* size) {
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *size = value;
  return true;
}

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
  size_t first_tab = line.find('\t');
  size_t second_tab = first_tab == std::string::npos ? first_tab : line.find('\t', first_tab + 1);
  if (second_tab == std::string::npos || line.find('\t', second_tab + 1) != std::string::npos) {
    return UpdateStatus::Error("a line is a path, a size and a SHA-256, separated by tabs");
  }
  entry->path = line.substr(0, first_tab);
  UpdateStatus path = CheckManifestPath(entry->path);
  if (!path.ok()) return path;
  if (!ParseSize(line.substr(first_tab + 1, second_tab - first_tab - 1), &entry->size)) {
    return UpdateStatus::Error("the size of " + Quoted(entry->path) +
                               " is not a decimal number");
  }
  if (!ParseSha256(line.substr(second_tab + 1), &entry->sha256)) {
    return UpdateStatus::Error("the SHA-256 of " + Quoted(entry->path) +
                               " is not 64 lower-case hexadecimal digits");
  }
  return UpdateStatus::OK();
}

}  // namespace

UpdateStatus CheckManifestPath(const std::string& path) {
  if (path == kManifestFileName || path == kSignatureFileName) {
    return UpdateStatus::Error(Quoted(path) + " is the manifest's own file name");
  }
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f) {
      return UpdateStatus::Error(Quoted(path) + " holds a control character");
    }
  }
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string component = path.substr(start, slash == std::string::npos ? slash : slash - start);
    if (component.empty() || component == "." || component == "..") {
      return UpdateStatus::Error(Quoted(path) +
                                 " is not a plain relative path (empty, \".\" or \"..\" part)");
    }
    if (slash == std::string::npos) return UpdateStatus::OK();
    start = slash + 1;
  }
}

std::string FormatManifest(std::vector<ManifestEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
  std::string text = kHeaderLine;
  for (const ManifestEntry& entry : entries) {
    char hex[sizeof(entry.sha256) * 2 + 1];
    sodium_bin2hex(hex, sizeof(hex), entry.sha256.data(), entry.sha256.size());
    text += entry.path + "\t" + std::to_string(entry.size) + "\t" + hex + "\n";
  }
  return text;
}

UpdateStatus ParseManifest(const std::string& text, std::vector<ManifestEntry>* entries) {
  entries->clear();
  if (text.compare(0, sizeof(kHeaderLine) - 1, kHeaderLine) != 0) {
    return UpdateStatus::Error("the manifest does not begin with the line \"orv-update-manifest 1\"");
  }
  size_t start = sizeof(kHeaderLine) - 1;
  for (int number = 2; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    std::string where = "line " + std::to_string(number) + " of the manifest: ";
    if (end == std::string::npos) return UpdateStatus::Error(where + "it does not end in a line feed");
    ManifestEntry entry;
    UpdateStatus line = ParseLine(text.substr(start, end - start), &entry);
    if (!line.ok()) return UpdateStatus::Error(where + line.message());
    if (!entries->empty() && !(entries->back().path < entry.path)) {
      return UpdateStatus::Error(where + Quoted(entry.path) +
                                 " is out of order or listed twice");
    }
    entries->push_back(std::move(entry));
    start = end + 1;
  }
  return UpdateStatus::OK();
}

}  // namespace orv
