#include "shared/update_archive_reader.h"

#include <utility>

#include "shared/update_manifest_match.h"

namespace orv {

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

EntryReader::EntryReader(zip_t* zip, zip_uint64_t index, std::string name, uint64_t max_bytes)
    : name_(std::move(name)), max_bytes_(max_bytes) {
  crypto_hash_sha256_init(&hash_);
  file_ = zip_fopen_index(zip, index, 0);
  if (!file_) {
    status_ = UpdateStatus::Mismatch("cannot read " + Quoted(name_) +
                                     " in the archive: " + zip_strerror(zip));
  }
}

EntryReader::~EntryReader() {
  if (file_) zip_fclose(file_);
}

zip_int64_t EntryReader::Fail(UpdateStatus status) {
  status_ = std::move(status);
  return -1;
}

zip_int64_t EntryReader::Read(unsigned char* buffer, size_t length) {
  if (!status_.ok()) return -1;
  if (!file_) return 0;
  const zip_int64_t got = zip_fread(file_, buffer, length);
  if (got < 0) {
    return Fail(UpdateStatus::Mismatch("cannot read " + Quoted(name_) +
                                       " in the archive: " + zip_file_strerror(file_)));
  }
  if (got == 0) {
    // libzip checks the entry's CRC as it closes it.
    const int closed = zip_fclose(file_);
    file_ = nullptr;
    ended_ = true;
    if (closed != 0) {
      return Fail(UpdateStatus::Mismatch("cannot read " + Quoted(name_) +
                                         " in the archive: " + ZipErrorText(closed)));
    }
    return 0;
  }
  total_ += static_cast<uint64_t>(got);
  if (total_ > max_bytes_) {
    return Fail(UpdateStatus::Mismatch(Quoted(name_) + " in the archive holds more than " +
                                       std::to_string(max_bytes_) + " bytes"));
  }
  crypto_hash_sha256_update(&hash_, buffer, static_cast<size_t>(got));
  return got;
}

UpdateStatus EntryReader::ReadToEnd(std::string* text) {
  unsigned char buffer[64 * 1024];
  for (zip_int64_t got; (got = Read(buffer, sizeof(buffer))) > 0;) {
    if (text) text->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
  }
  return status_;
}

UpdateStatus EntryReader::Matches(const ManifestEntry& entry) const {
  if (!status_.ok()) return status_;
  if (!ended_)
    return UpdateStatus::Mismatch(Quoted(name_) + " in the archive was not read to its end");
  // The hash of what was read so far stays open; its copy ends.
  crypto_hash_sha256_state hash = hash_;
  Sha256 digest;
  crypto_hash_sha256_final(&hash, digest.data());
  return CheckDigest(entry.path, digest, entry);
}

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

}  // namespace orv
