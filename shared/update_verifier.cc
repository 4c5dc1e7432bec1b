#include "shared/update_verifier.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "shared/update_manifest.h"
#include "shared/update_manifest_match.h"
#include "shared/update_tree.h"

namespace orv {
namespace {

// Reads the signature and the manifest from the top of |unpack_folder|.
UpdateStatus ReadSignedManifest(const std::string& unpack_folder, std::string* signature,
                                std::string* manifest) {
  int fd = open(unpack_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return UpdateStatus::Error("cannot open the update folder " + Quoted(unpack_folder) + ": " +
                               std::strerror(errno));
  }
  UpdateStatus status =
      ReadBoundedFile(fd, kSignatureFileName, LinkPolicy::kRefuse, kMaxSignatureBytes, signature);
  if (!status.ok()) {
    status = UpdateStatus::Mismatch("the update is not signed: " + status.message());
  } else {
    status =
        ReadBoundedFile(fd, kManifestFileName, LinkPolicy::kRefuse, kMaxManifestBytes, manifest);
    if (!status.ok())
      status = UpdateStatus::Mismatch("the update has no manifest: " + status.message());
  }
  close(fd);
  return status;
}

// Compares the content of one file of the unpacked tree, whose size already
// matched, with its manifest entry: the file may have changed since.
UpdateStatus CheckContent(const TreeFile& file, const ManifestEntry& entry) {
  Sha256 digest;
  uint64_t size = 0;
  UpdateStatus hashed = HashTreeFile(file, entry.size, &digest, &size);
  if (!hashed.ok()) return hashed;
  if (size != entry.size) return SizeDiffers(file.path, size, entry);
  return CheckDigest(file.path, digest, entry);
}

}  // namespace

UpdateVerifier::UpdateVerifier(const PublisherKey& publisher_key) : key_(publisher_key) {}

UpdateStatus UpdateVerifier::Verify(const std::string& unpack_folder, Manifest* verified) const {
  std::string signature;
  std::string manifest;
  UpdateStatus status = ReadSignedManifest(unpack_folder, &signature, &manifest);
  if (!status.ok()) return status;
  Manifest parsed;
  status = CheckSignedManifest(manifest, signature, &parsed);
  if (!status.ok()) return status;

  ManifestMatch match(parsed);
  status = WalkTree(unpack_folder, [&match](const TreeFile& file) {
    if (file.path == kManifestFileName || file.path == kSignatureFileName) {
      return UpdateStatus::OK();
    }
    const ManifestEntry* entry = nullptr;
    UpdateStatus listed = match.Take(file.path, file.size, &entry);
    return listed.ok() ? CheckContent(file, *entry) : listed;
  });
  if (status.ok()) status = match.AllTaken();
  if (!status.ok()) return status;
  if (verified) *verified = std::move(parsed);
  return UpdateStatus::OK();
}

UpdateStatus UpdateVerifier::VerifyUnpacked(const std::string& unpack_folder,
                                            const Manifest& checked) const {
  Manifest unpacked;
  UpdateStatus status = Verify(unpack_folder, &unpacked);
  if (status.ok() && !(unpacked == checked)) {
    status = UpdateStatus::Mismatch("the unpacked manifest is not the archive's");
  }
  // unzip read only the archive written from the checked entries: what
  // differs now comes from unzip or the user's own processes, not from the
  // publisher.
  if (!status.mismatch()) return status;
  return UpdateStatus::Error("what unzip wrote is not what was checked: " + status.message());
}

UpdateStatus UpdateVerifier::CheckSignedManifest(const std::string& manifest,
                                                 const std::string& signature,
                                                 Manifest* parsed) const {
  // Nothing of the manifest is interpreted before its signature holds.
  UpdateStatus status = CheckSignatureText(manifest, signature, key_);
  if (!status.ok()) {
    return UpdateStatus::Mismatch("the update's manifest is not the publisher's: " +
                                  status.message());
  }
  status = ParseManifest(manifest, parsed);
  if (!status.ok())
    return UpdateStatus::Error("the update's manifest is invalid: " + status.message());
  for (const ManifestEntry& entry : parsed->entries) {
    if (entry.path == kInstallScriptPath) return UpdateStatus::OK();
  }
  return UpdateStatus::Error("the update's manifest lists no install script " +
                             Quoted(kInstallScriptPath));
}

}  // namespace orv
