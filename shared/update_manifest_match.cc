/*
 * Tracks which of a manifest's files have been met. Take looks up a path, marks it and compares
 * the size; CheckDigest compares the content's hash with the entry Take gave; AllTaken, called
 * after the last file, finds what was listed but never met.
 */
#include "shared/update_manifest_match.h"

#include <sodium.h>

namespace orv {

ManifestMatch::ManifestMatch(const Manifest& manifest) {
  // Stores pointers into |manifest.entries|, so that vector must not be changed while the match is
  // in use.
  for (const ManifestEntry& entry : manifest.entries) listed_[entry.path] = {&entry, false};
}

UpdateStatus ManifestMatch::Take(const std::string& path, uint64_t size,
                                 const ManifestEntry** entry) {
  auto found = listed_.find(path);
  if (found == listed_.end()) {
    return UpdateStatus::Mismatch("the update holds " + Quoted(path) +
                                  ", which its manifest does not list");
  }
  // Marked before the size is compared, so a file of the wrong size is not reported as missing
  // too.
  found->second.second = true;
  *entry = found->second.first;
  return size == (*entry)->size ? UpdateStatus::OK() : SizeDiffers(path, size, **entry);
}

UpdateStatus ManifestMatch::AllTaken() const {
  // The map is sorted by path, so the missing file named is the first in byte order.
  for (const auto& item : listed_) {
    if (!item.second.second) {
      return UpdateStatus::Mismatch(Quoted(item.first) +
                                    ", listed in the update's manifest, is missing");
    }
  }
  return UpdateStatus::OK();
}

UpdateStatus SizeDiffers(const std::string& path, uint64_t size, const ManifestEntry& entry) {
  return UpdateStatus::Mismatch(Quoted(path) +
                                " differs from the update's manifest: " + std::to_string(size) +
                                " bytes instead of " + std::to_string(entry.size));
}

UpdateStatus CheckDigest(const std::string& path, const Sha256& digest,
                         const ManifestEntry& entry) {
  if (sodium_memcmp(digest.data(), entry.sha256.data(), digest.size()) == 0) {
    return UpdateStatus::OK();
  }
  return UpdateStatus::Mismatch(Quoted(path) +
                                " differs from the update's manifest: its SHA-256 is another");
}

}  // namespace orv
