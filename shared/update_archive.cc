// The publisher check of an update archive before it is unpacked: the
// archive's own listing and content, read with libzip, against its signed
// manifest.
#include <sodium.h>
#include <sys/stat.h>
#include <zip.h>

#include <functional>
#include <map>
#include <set>

#include "shared/update_manifest_match.h"
#include "shared/update_verifier.h"

namespace orv {
namespace {

// An archive opened for reading, closed unchanged when it goes out of scope.
class ZipReader {
 public:
  explicit ZipReader(zip_t* zip) : zip_(zip) {}
  ~ZipReader() {
    if (zip_) zip_discard(zip_);
  }
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  zip_t* get() const { return zip_; }

 private:
  zip_t* zip_;
};

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

struct ArchiveEntry {
  zip_uint64_t index = 0;
  uint64_t size = 0;  // as the archive's directory says
  bool folder = false;
};

// The entries of |zip| by their names as stored. Fails on an encrypted
// entry, a link or other special file, and a name stored twice.
UpdateStatus ListEntries(zip_t* zip, std::map<std::string, ArchiveEntry>* entries) {
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &st) != 0 ||
        zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) {
      return UpdateStatus::Error(std::string("cannot read the archive's listing: ") +
                                 zip_strerror(zip));
    }
    const std::string name = st.name;
    ArchiveEntry entry{index, st.size, !name.empty() && name.back() == '/'};
    if (st.encryption_method != ZIP_EM_NONE) {
      return UpdateStatus::Error(Quoted(name) + " in the archive is encrypted");
    }
    // unzip takes the type from the high half of the attributes, whichever
    // system made the entry: only plain files and folders are unpacked.
    const unsigned type = (attributes >> 16) & S_IFMT;
    if (type != 0 && type != (entry.folder ? S_IFDIR : S_IFREG)) {
      return UpdateStatus::Error(Quoted(name) +
                                 " in the archive is a link or another special file");
    }
    if (!entries->emplace(name, entry).second) {
      return UpdateStatus::Error(Quoted(name) + " is in the archive twice");
    }
  }
  return UpdateStatus::OK();
}

// Reads the entry |index| (|name| in messages) to its end, handing each piece
// to |consume|; fails as soon as more than |max_bytes| arrive, so a lying
// directory cannot make it read without end.
UpdateStatus ReadEntry(zip_t* zip, zip_uint64_t index, const std::string& name, uint64_t max_bytes,
                       const std::function<void(const unsigned char*, size_t)>& consume) {
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) {
    return UpdateStatus::Error("cannot read " + Quoted(name) +
                               " in the archive: " + zip_strerror(zip));
  }
  unsigned char buffer[64 * 1024];
  uint64_t total = 0;
  UpdateStatus status = UpdateStatus::OK();
  for (;;) {
    const zip_int64_t got = zip_fread(file, buffer, sizeof(buffer));
    if (got < 0) {
      status = UpdateStatus::Error("cannot read " + Quoted(name) +
                                   " in the archive: " + zip_file_strerror(file));
      break;
    }
    if (got == 0) break;
    total += static_cast<uint64_t>(got);
    if (total > max_bytes) {
      status = UpdateStatus::Error(Quoted(name) + " in the archive holds more than " +
                                   std::to_string(max_bytes) + " bytes");
      break;
    }
    consume(buffer, static_cast<size_t>(got));
  }
  const int closed = zip_fclose(file);
  if (status.ok() && closed != 0) {
    status = UpdateStatus::Error("cannot read " + Quoted(name) +
                                 " in the archive: " + ZipErrorText(closed));
  }
  return status;
}

// The whole entry |name| as text, of at most |max_bytes|; |missing| prefixes
// the error.
UpdateStatus ReadText(zip_t* zip, const std::map<std::string, ArchiveEntry>& entries,
                      const std::string& name, size_t max_bytes, const std::string& missing,
                      std::string* text) {
  auto found = entries.find(name);
  if (found == entries.end()) return UpdateStatus::Error(missing + Quoted(name) + " is missing");
  UpdateStatus read = ReadEntry(zip, found->second.index, name, max_bytes,
                                [text](const unsigned char* data, size_t length) {
                                  text->append(reinterpret_cast<const char*>(data), length);
                                });
  return read.ok() ? read : UpdateStatus::Error(missing + read.message());
}

// The folders on the paths of the listed files, as the archive names them
// ("updaterFolder/").
std::set<std::string> ListedFolders(const Manifest& manifest) {
  std::set<std::string> folders;
  for (const ManifestEntry& entry : manifest.entries) {
    for (size_t slash = entry.path.find('/'); slash != std::string::npos;
         slash = entry.path.find('/', slash + 1)) {
      folders.insert(entry.path.substr(0, slash + 1));
    }
  }
  return folders;
}

// Every entry against the manifest; each listed file, present once with its
// listed size, makes the sizes add up to the manifest's total.
UpdateStatus CheckListing(const std::map<std::string, ArchiveEntry>& entries,
                          const Manifest& manifest) {
  ManifestMatch match(manifest);
  const std::set<std::string> folders = ListedFolders(manifest);
  for (const auto& item : entries) {
    const std::string& name = item.first;
    if (name == kManifestFileName || name == kSignatureFileName) continue;
    if (item.second.folder) {
      if (folders.count(name) == 0 || item.second.size != 0) {
        return UpdateStatus::Error("the folder " + Quoted(name) +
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
UpdateStatus CheckContent(zip_t* zip, const std::map<std::string, ArchiveEntry>& entries,
                          const Manifest& manifest) {
  for (const ManifestEntry& entry : manifest.entries) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    UpdateStatus read = ReadEntry(zip, entries.at(entry.path).index, entry.path, entry.size,
                                  [&state](const unsigned char* data, size_t length) {
                                    crypto_hash_sha256_update(&state, data, length);
                                  });
    if (!read.ok()) return read;
    Sha256 digest;
    crypto_hash_sha256_final(&state, digest.data());
    UpdateStatus same = CheckDigest(entry.path, digest, entry);
    if (!same.ok()) return same;
  }
  return UpdateStatus::OK();
}

}  // namespace

UpdateStatus UpdateVerifier::VerifyArchive(const std::string& archive, Manifest* manifest) const {
  int error = 0;
  ZipReader zip(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!zip.get()) {
    return UpdateStatus::Error("cannot read the archive " + Quoted(archive) + ": " +
                               ZipErrorText(error));
  }
  std::map<std::string, ArchiveEntry> entries;
  UpdateStatus status = ListEntries(zip.get(), &entries);
  if (!status.ok()) return status;
  std::string signature;
  std::string text;
  status = ReadText(zip.get(), entries, kSignatureFileName, kMaxSignatureBytes,
                    "the update is not signed: ", &signature);
  if (status.ok()) {
    status = ReadText(zip.get(), entries, kManifestFileName, kMaxManifestBytes,
                      "the update has no manifest: ", &text);
  }
  if (status.ok()) status = CheckSignedManifest(text, signature, manifest);
  if (status.ok()) status = CheckListing(entries, *manifest);
  if (status.ok()) status = CheckContent(zip.get(), entries, *manifest);
  return status;
}

}  // namespace orv
