// Making a signed update: the publisher's side of update_verifier.h.
#ifndef SHARED_UPDATE_SIGNER_H_
#define SHARED_UPDATE_SIGNER_H_

#include <string>
#include <vector>

#include "shared/update_keys.h"
#include "shared/update_status.h"

namespace orv {

// Lists every file under |folder| in a manifest (format in
// update_manifest.h) for the update to |version| (dotted numbers), marking
// executable the files whose owner may execute them, signs it with |key|,
// and writes the manifest and its
// signature into |out_folder| (which may be |folder| itself) under their
// names, creating both files anew. |folder| must hold an executable install
// script "updaterFolder/orv_silent_install"; it may hold no link, no other
// kind of special file, no empty folder, no name a manifest cannot carry,
// and no file already named like the manifest or its signature at its top.
// On success |paths| (when not null) receives the listed paths, sorted.
UpdateStatus WriteSignedManifest(const std::string& folder, const std::string& version,
                                 const PublisherSecretKey& key, const std::string& out_folder,
                                 std::vector<std::string>* paths);

}  // namespace orv

#endif  // SHARED_UPDATE_SIGNER_H_
