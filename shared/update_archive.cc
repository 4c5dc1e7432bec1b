// The publisher check of an update archive before it is unpacked: the
// archive's own listing and content, read with libzip, against its signed
// manifest.
#include <sys/stat.h>

#include "shared/update_archive_reader.h"
#include "shared/update_manifest_match.h"
#include "shared/update_verifier.h"

namespace orv {
namespace {

// The entries of |archive| by their names as stored. Fails on an encrypted
// entry, a link or other special file, and a name stored twice.
UpdateStatus ListEntries(const ZipArchive& archive, ArchiveEntries* entries) {
  zip_t* zip = archive.get();
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &st) != 0 ||
        zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) {
      return archive.ReadFailure("cannot read the archive's listing", zip_get_error(zip));
    }
    const std::string name = st.name;
    ArchiveEntry entry{index, st.size, !name.empty() && name.back() == '/'};
    if (st.encryption_method != ZIP_EM_NONE) {
      return UpdateStatus::Mismatch(Quoted(name) + " in the archive is encrypted");
    }
    // unzip takes the type from the high half of the attributes, whichever
    // system made the entry: only plain files and folders are unpacked.
    const unsigned type = (attributes >> 16) & S_IFMT;
    if (type != 0 && type != (entry.folder ? S_IFDIR : S_IFREG)) {
      return UpdateStatus::Mismatch(Quoted(name) +
                                    " in the archive is a link or another special file");
    }
    if (!entries->emplace(name, entry).second) {
      return UpdateStatus::Mismatch(Quoted(name) + " is in the archive twice");
    }
  }
  return UpdateStatus::OK();
}

// The whole entry |name| as text, of at most |max_bytes|; |missing| prefixes
// a mismatch.
UpdateStatus ReadText(const ZipArchive& archive, const ArchiveEntries& entries,
                      const std::string& name, size_t max_bytes, const std::string& missing,
                      std::string* text) {
  auto found = entries.find(name);
  if (found == entries.end()) return UpdateStatus::Mismatch(missing + Quoted(name) + " is missing");
  UpdateStatus read = EntryReader(archive, found->second.index, name, max_bytes).ReadToEnd(text);
  // A local failure says what it is; what the archive holds is prefixed.
  return read.mismatch() ? UpdateStatus::Mismatch(missing + read.message()) : read;
}

// Every entry against the manifest; each listed file, present once with its
// listed size, makes the sizes add up to the manifest's total.
UpdateStatus CheckListing(const ArchiveEntries& entries, const Manifest& manifest) {
  ManifestMatch match(manifest);
  const std::set<std::string> folders = ListedFolders(manifest);
  for (const auto& item : entries) {
    const std::string& name = item.first;
    if (name == kManifestFileName || name == kSignatureFileName) continue;
    if (item.second.folder) {
      if (folders.count(name) == 0 || item.second.size != 0) {
        return UpdateStatus::Mismatch("the folder " + Quoted(name) +
                                      " in the archive is on no path its manifest lists");
      }
      continue;
    }
    const ManifestEntry* entry = nullptr;
    UpdateStatus listed = match.Take(name, item.second.size, &entry);
    if (!listed.ok()) return listed;
  }
  return match.AllTaken();
}

// The content of every listed file against its SHA-256.
UpdateStatus CheckContent(const ZipArchive& archive, const ArchiveEntries& entries,
                          const Manifest& manifest) {
  for (const ManifestEntry& entry : manifest.entries) {
    EntryReader reader(archive, entries.at(entry.path).index, entry.path, entry.size);
    UpdateStatus same = reader.ReadToEnd();
    if (same.ok()) same = reader.Matches(entry);
    if (!same.ok()) return same;
  }
  return UpdateStatus::OK();
}

}  // namespace

UpdateStatus UpdateVerifier::VerifyArchive(const std::string& archive, Manifest* manifest,
                                           const std::string& repacked) const {
  ZipArchive zip;
  UpdateStatus status = zip.OpenToRead(archive);
  if (!status.ok()) return status;
  ArchiveEntries entries;
  status = ListEntries(zip, &entries);
  if (!status.ok()) return status;
  SignedManifestText text;
  status = ReadText(zip, entries, kSignatureFileName, kMaxSignatureBytes,
                    "the update is not signed: ", &text.signature);
  if (status.ok()) {
    status = ReadText(zip, entries, kManifestFileName, kMaxManifestBytes,
                      "the update has no manifest: ", &text.manifest);
  }
  if (status.ok()) status = CheckSignedManifest(text.manifest, text.signature, manifest);
  if (status.ok()) status = CheckListing(entries, *manifest);
  if (!status.ok()) return status;
  // Repacking checks each file's content as it copies it: what is written is
  // what was checked, read once.
  if (repacked.empty()) return CheckContent(zip, entries, *manifest);
  return WriteRepackedArchive(zip, entries, text, *manifest, repacked);
}

}  // namespace orv
