// The publisher check of a downloaded update, kept apart from downloading
// and installing: before the archive is unpacked, the updater asks its
// verifier whether the archive holds exactly what the publisher signed; after
// it is unpacked and before anything in it runs, whether the unpacked folder
// does.
//
//   orv::UpdateVerifier verifier(orv::BuiltInPublisherKey());
//   orv::Manifest manifest;
//   orv::UpdateStatus status = verifier.VerifyArchive(archive, &manifest, repacked);
//   ... unpack |repacked|, then verifier.Verify(unpack_folder, ...) ...
//   if (!status.ok()) { log status.message(); refuse the update; }
//
// Layout and manifest format: update_manifest.h. Archives are made with
// `orv-sign pack` (update_signer.h).
#ifndef SHARED_UPDATE_VERIFIER_H_
#define SHARED_UPDATE_VERIFIER_H_

#include <string>

#include "shared/update_keys.h"
#include "shared/update_manifest.h"
#include "shared/update_status.h"

namespace orv {

// Longer than any signature file.
constexpr size_t kMaxSignatureBytes = 4096;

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
  // to call from any thread. On success |verified| (when not null) receives
  // the manifest.
  UpdateStatus Verify(const std::string& unpack_folder, Manifest* verified = nullptr) const;

  // Verify on |unpack_folder|, where unzip unpacked the archive that
  // VerifyArchive wrote, and the same manifest as |checked|, the one it
  // checked. Just as strict, but a difference is no mismatch: it says
  // "what unzip wrote is not what was checked: ..." and what differs.
  UpdateStatus VerifyUnpacked(const std::string& unpack_folder, const Manifest& checked) const;

  // The same before unpacking, on the zip archive |archive| itself (read
  // with libzip, never unpacked): OK only when
  // - it holds "update.manifest" and "update.manifest.sig", the publisher
  //   key's signature of it, and the manifest is well formed (no name unzip
  //   would write under another name, no folders nested too deeply) and
  //   lists the install script;
  // - every entry is the manifest, its signature, a listed file or a folder
  //   on the path of a listed file, once each; no entry is encrypted, a
  //   symbolic link or another special file;
  // - every listed file is there with the listed size, its content (read up
  //   to one byte past that size) has the listed SHA-256, and the sizes add
  //   up to the manifest's total.
  // So an archive that would write anything else, or more, is refused
  // before anything is written. On success |manifest| receives the manifest.
  // A failure is a mismatch() when the signature, listing or content is not
  // the publisher's.
  //
  // With |repacked|, the check also writes that new archive (the path must
  // not exist yet), so that an unpacker never reads the downloaded bytes,
  // which another reader could read as other entries: it holds the listed
  // folders, the manifest, its signature and the listed files, each file's
  // content checked as it is copied, stored uncompressed, with plain file
  // and folder attributes, no extra field and no comment. Its size is the
  // signed manifest's total and a little more. A failed check leaves
  // nothing at |repacked|.
  UpdateStatus VerifyArchive(const std::string& archive, Manifest* manifest,
                             const std::string& repacked = "") const;

 private:
  // Checks |signature| (a signature file's text) of |manifest| with the
  // publisher's key, then parses it into |parsed|; it must list the install
  // script.
  UpdateStatus CheckSignedManifest(const std::string& manifest, const std::string& signature,
                                   Manifest* parsed) const;

  PublisherKey key_;
};

}  // namespace orv

#endif  // SHARED_UPDATE_VERIFIER_H_
