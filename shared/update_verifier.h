// The publisher check of a downloaded update, kept apart from downloading
// and installing: after the archive is unpacked and before anything in it
// runs, the updater asks its verifier whether the unpacked folder is exactly
// what the publisher signed.
//
//   orv::UpdateVerifier verifier(orv::BuiltInPublisherKey());
//   orv::UpdateStatus status = verifier.Verify(unpack_folder);
//   if (!status.ok()) { log status.message(); refuse the update; }
//
// Layout and manifest format: update_manifest.h. Archives are made with
// `orv-sign pack` (update_signer.h).
#ifndef SHARED_UPDATE_VERIFIER_H_
#define SHARED_UPDATE_VERIFIER_H_

#include <string>

#include "shared/update_keys.h"
#include "shared/update_status.h"

namespace orv {

class UpdateVerifier {
 public:
  // |publisher_key| is the only key whose signature is accepted.
  explicit UpdateVerifier(const PublisherKey& publisher_key);

  // Returns OK only when all of these hold for |unpack_folder|:
  // - "update.manifest.sig" is a regular file holding the publisher key's
  //   signature of the exact bytes of "update.manifest", a regular file;
  // - the manifest is well formed and lists "updaterFolder/orv_silent_install";
  // - every other entry below the folder is a regular file or a non-empty
  //   folder (no symbolic link, device, FIFO or socket, none followed);
  // - every listed file is present with the listed size and SHA-256, and no
  //   file is present that the manifest does not list.
  // Otherwise returns an error whose message names the first problem found.
  // Reads nothing outside |unpack_folder| and never changes anything. Safe
  // to call from any thread.
  UpdateStatus Verify(const std::string& unpack_folder) const;

 private:
  PublisherKey key_;
};

}  // namespace orv

#endif  // SHARED_UPDATE_VERIFIER_H_
