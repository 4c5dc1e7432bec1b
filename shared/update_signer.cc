/*
 * Walks a folder, checks and hashes each file into a list of entries, then formats the list as a
 * manifest, signs that text and writes both files. An error at any step ends the call, so nothing
 * is written before the whole tree has passed and the signature exists. The walk must end before
 * the writes: the output folder may be the walked one, and the manifest could then list itself.
 */
#include "shared/update_signer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "shared/update_manifest.h"
#include "shared/update_tree.h"
#include "shared/update_version.h"

namespace orv {
namespace {

UpdateStatus CheckInstallScript(const TreeFile& file) {
  // Only the owner's bit counts: 0744 passes, 0655 does not.
  if (!(file.mode & S_IXUSR)) {
    return UpdateStatus::Error("the install script " + Quoted(file.path) + " is not executable");
  }
  return UpdateStatus::OK();
}

}  // namespace

UpdateStatus WriteSignedManifest(const std::string& folder, const std::string& version,
                                 const PublisherSecretKey& key, const std::string& out_folder,
                                 std::vector<std::string>* paths) {
  UpdateStatus valid_version = CheckVersion(version);
  if (!valid_version.ok()) return valid_version;
  std::vector<ManifestEntry> entries;
  bool has_install_script = false;
  UpdateStatus walked = WalkTree(folder, [&](const TreeFile& file) {
    UpdateStatus path = CheckManifestPath(file.path);
    if (!path.ok()) return path;
    if (file.path == kInstallScriptPath) {
      UpdateStatus script = CheckInstallScript(file);
      if (!script.ok()) return script;
      has_install_script = true;
    }
    ManifestEntry entry;
    entry.path = file.path;
    entry.executable = (file.mode & S_IXUSR) != 0;
    // No size limit applies. The size recorded is the count of bytes hashed, not the folder
    // entry's, so it fits the digest even if the file has grown since.
    UpdateStatus hashed = HashTreeFile(file, UINT64_MAX, &entry.sha256, &entry.size);
    if (hashed.ok()) entries.push_back(std::move(entry));
    return hashed;
  });
  if (!walked.ok()) return walked;
  if (!has_install_script) {
    return UpdateStatus::Error(Quoted(folder) + " holds no install script " +
                               Quoted(kInstallScriptPath));
  }

  std::string manifest = FormatManifest(version, entries);
  std::string signature;
  UpdateStatus signed_text = SignatureText(manifest, key, &signature);
  if (!signed_text.ok()) return signed_text;
  std::string manifest_path = out_folder + "/" + kManifestFileName;
  UpdateStatus written = WriteNewFile(manifest_path, manifest, 0644);
  if (!written.ok()) return written;
  written = WriteNewFile(out_folder + "/" + kSignatureFileName, signature, 0644);
  if (!written.ok()) {
    // WriteNewFile removes its own partial file, which leaves the manifest to take back. It is
    // this call's own: an existing one would have failed the first write.
    unlink(manifest_path.c_str());
    return written;
  }
  if (paths) {
    paths->clear();
    for (const ManifestEntry& entry : entries) paths->push_back(entry.path);
  }
  return UpdateStatus::OK();
}

}  // namespace orv
