#include "shared/update_verifier.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "shared/update_manifest.h"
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
    status = UpdateStatus::Error("the update is not signed: " + status.message());
  } else {
    status =
        ReadBoundedFile(fd, kManifestFileName, LinkPolicy::kRefuse, kMaxManifestBytes, manifest);
    if (!status.ok())
      status = UpdateStatus::Error("the update has no manifest: " + status.message());
  }
  close(fd);
  return status;
}

// Compares one file of the unpacked tree with its manifest entry.
UpdateStatus CheckFile(const TreeFile& file, const ManifestEntry& entry) {
  std::string changed = Quoted(file.path) + " differs from the update's manifest: ";
  if (file.size != entry.size) {
    return UpdateStatus::Error(changed + std::to_string(file.size) + " bytes instead of " +
                               std::to_string(entry.size));
  }
  Sha256 digest;
  uint64_t size = 0;
  UpdateStatus hashed = HashTreeFile(file, entry.size, &digest, &size);
  if (!hashed.ok()) return hashed;
  if (size != entry.size) {
    return UpdateStatus::Error(changed + std::to_string(size) + " bytes instead of " +
                               std::to_string(entry.size));
  }
  if (sodium_memcmp(digest.data(), entry.sha256.data(), digest.size()) != 0) {
    return UpdateStatus::Error(changed + "its SHA-256 is another");
  }
  return UpdateStatus::OK();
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

  // Each listed file, and whether the tree has shown it yet.
  std::map<std::string, std::pair<const ManifestEntry*, bool>> listed;
  for (const ManifestEntry& entry : parsed.entries) listed[entry.path] = {&entry, false};

  status = WalkTree(unpack_folder, [&listed](const TreeFile& file) {
    if (file.path == kManifestFileName || file.path == kSignatureFileName) {
      return UpdateStatus::OK();
    }
    auto found = listed.find(file.path);
    if (found == listed.end()) {
      return UpdateStatus::Error("the update holds " + Quoted(file.path) +
                                 ", which its manifest does not list");
    }
    found->second.second = true;
    return CheckFile(file, *found->second.first);
  });
  if (!status.ok()) return status;
  for (const auto& item : listed) {
    if (!item.second.second) {
      return UpdateStatus::Error(Quoted(item.first) +
                                 ", listed in the update's manifest, is missing");
    }
  }
  if (verified) *verified = std::move(parsed);
  return UpdateStatus::OK();
}

UpdateStatus UpdateVerifier::CheckSignedManifest(const std::string& manifest,
                                                 const std::string& signature,
                                                 Manifest* parsed) const {
  // Nothing of the manifest is interpreted before its signature holds.
  UpdateStatus status = CheckSignatureText(manifest, signature, key_);
  if (!status.ok()) {
    return UpdateStatus::Error("the update's manifest is not the publisher's: " + status.message());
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
