// The manifest of an update: the list of every file the update holds, which
// the publisher signs and the updater checks the unpacked files against.
//
// An unpacked update is a folder that holds "updaterFolder/" (with its
// install script "updaterFolder/orv_silent_install") and, at its top, the
// manifest file "update.manifest" and its signature "update.manifest.sig"
// (see update_keys.h for the signature file: the ed25519 signature of the
// manifest's exact bytes). The manifest lists every other file of the
// folder; it does not list itself or its signature.
//
// Manifest format: bytes, every line ended by "\n".
//   the first line is exactly "orv-update-manifest 2";
//   the second is "version " and the version the update installs, dotted
//     numbers (see update_version.h);
//   then one line per file: PATH, TAB, SIZE, TAB, SHA256, TAB, MODE, where
//     PATH    is relative to the unpacked folder, components separated by
//             "/", none empty, "." or ".." (so no leading or trailing "/"),
//             no byte below 0x20 and no 0x7f; at the top it is neither of the
//             manifest's two file names; in at most kMaxFolderDepth folders;
//             a name unzip writes as listed (update_unzip_names.h);
//     SIZE    is the file's length in bytes, in decimal without sign or
//             leading zeros;
//     SHA256  is the SHA-256 of the file's bytes, 64 lower-case hex digits;
//     MODE    is "x" for a file the updater makes executable (mode 0700
//             once unpacked), "-" for one it does not (0600);
//   lines sorted by PATH in byte order, each PATH once, and none the folder
//   of another PATH or of the manifest's two files.
// Example:
//   orv-update-manifest 2
//   version 7.1.0.2
//   updaterFolder/orv_silent_install<TAB>42<TAB>9f86d0...(64 digits)<TAB>x
#ifndef SHARED_UPDATE_MANIFEST_H_
#define SHARED_UPDATE_MANIFEST_H_

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "shared/update_status.h"
#include "shared/update_tree.h"

namespace orv {

extern const char kManifestFileName[];   // "update.manifest"
extern const char kSignatureFileName[];  // "update.manifest.sig"
extern const char kInstallScriptPath[];  // "updaterFolder/orv_silent_install"
// The longest manifest read, 8 MiB: far above any real update's.
constexpr size_t kMaxManifestBytes = 8 * 1024 * 1024;

struct ManifestEntry {
  std::string path;
  uint64_t size = 0;
  Sha256 sha256{};
  bool executable = false;
};

struct Manifest {
  std::string version;
  std::vector<ManifestEntry> entries;  // sorted by path
};

bool operator==(const ManifestEntry& a, const ManifestEntry& b);
bool operator==(const Manifest& a, const Manifest& b);

// OK when |path| may stand in a manifest (the PATH rules above).
UpdateStatus CheckManifestPath(const std::string& path);

// The manifest text for |version| (which must pass CheckVersion) and
// |entries| (in any order; their paths must pass CheckManifestPath and be
// distinct).
std::string FormatManifest(const std::string& version, std::vector<ManifestEntry> entries);

// The folders on the paths of the listed files, each with a "/" at its
// end, as an archive names them ("updaterFolder/").
std::set<std::string> ListedFolders(const Manifest& manifest);

// Parses a manifest text, enforcing every rule above; the entries come out
// sorted. The error names the first offending line.
UpdateStatus ParseManifest(const std::string& text, Manifest* manifest);

}  // namespace orv

#endif  // SHARED_UPDATE_MANIFEST_H_
