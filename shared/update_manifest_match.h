// The files an update holds, matched one at a time against its manifest with
// the publisher check's messages. The archive check and the unpacked-folder
// check (update_verifier.h) both use it, so they refuse alike.
#ifndef SHARED_UPDATE_MANIFEST_MATCH_H_
#define SHARED_UPDATE_MANIFEST_MATCH_H_

#include <cstdint>
#include <map>
#include <string>

#include "shared/update_manifest.h"
#include "shared/update_status.h"

namespace orv {

class ManifestMatch {
 public:
  // |manifest| must outlive the match.
  explicit ManifestMatch(const Manifest& manifest);

  // Sets |*entry| to the entry that lists |path|, which the update holds
  // with |size| bytes; an error when the manifest does not list it or lists
  // another size.
  UpdateStatus Take(const std::string& path, uint64_t size, const ManifestEntry** entry);
  // An error naming the first listed file that nothing took.
  UpdateStatus AllTaken() const;

 private:
  // Each listed file, and whether it was taken.
  std::map<std::string, std::pair<const ManifestEntry*, bool>> listed_;
};

// The error for |path| holding |size| bytes where its entry lists another.
UpdateStatus SizeDiffers(const std::string& path, uint64_t size, const ManifestEntry& entry);
// An error unless |digest| is the SHA-256 that |entry| lists for |path|.
UpdateStatus CheckDigest(const std::string& path, const Sha256& digest, const ManifestEntry& entry);

}  // namespace orv

#endif  // SHARED_UPDATE_MANIFEST_MATCH_H_
