/*
 * Opens a zip archive through libzip and reads its entries in chunks, hashing the bytes as they
 * pass. An open archive keeps its file source at hand, so a failure can be traced to the system
 * rather than to the archive's content. An entry reader holds its first failure in its status, and
 * later reads stop there. The digest can be compared once a read has reported the end of the
 * entry, since that is when libzip's CRC result is known.
 */
#include "shared/update_archive_reader.h"

#include <utility>

#include "shared/update_manifest_match.h"

namespace orv {

// The text belongs to the error object, so it is copied before the object is finished.
std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

namespace {

// What libzip says about the bytes it read, not about reading them.
bool UnsoundBytes(int code) {
  // These codes become a mismatch; the rest, such as ZIP_ER_MEMORY, become a local error.
  switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
      return true;
    default:
      return false;
  }
}

}  // namespace

UpdateStatus ZipArchive::OpenToRead(const std::string& path) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* file = zip_source_file_create(path.c_str(), 0, -1, &error);
  UpdateStatus opened = file ? OpenToRead(file, path)
                             : ReadFailure("cannot read the archive " + Quoted(path), &error);
  zip_error_fini(&error);
  return opened;
}

// A successful open hands the source to the archive; after a failed one it still belongs to this
// function, which must free it.
UpdateStatus ZipArchive::OpenToRead(zip_source_t* file, const std::string& path) {
  file_ = file;
  zip_error_t error;
  zip_error_init(&error);
  zip_ = zip_open_from_source(file, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  UpdateStatus opened = UpdateStatus::OK();
  if (zip_) {
    // Only what fails from here on counts.
    zip_error_t* file_error = zip_source_error(file_);
    zip_error_fini(file_error);
    zip_error_init(file_error);
  } else {
    // The message comes before the free, because ReadFailure looks into the source through file_.
    opened = ReadFailure("cannot read the archive " + Quoted(path), &error);
    zip_source_free(file);
    file_ = nullptr;
  }
  zip_error_fini(&error);
  return opened;
}

UpdateStatus ZipArchive::ReadFailure(const std::string& what, zip_error_t* error) const {
  // libzip passes on a failed read of the file as a premature end; the
  // file's own error says what the system reported.
  zip_error_t* file_error = file_ ? zip_source_error(file_) : nullptr;
  // For example, a disk error that surfaces as ZIP_ER_EOF would count as a mismatch by its code;
  // the system error found here makes it a local error instead.
  if (file_error && zip_error_system_type(file_error) == ZIP_ET_SYS) {
    // Told through a copy: libzip never frees the text of a source's error.
    zip_error_t copy;
    zip_error_init(&copy);
    zip_error_set(&copy, zip_error_code_zip(file_error), zip_error_code_system(file_error));
    UpdateStatus failure = UpdateStatus::Error(what + ": " + zip_error_strerror(&copy));
    zip_error_fini(&copy);
    return failure;
  }
  std::string message = what + ": " + zip_error_strerror(error);
  return UnsoundBytes(zip_error_code_zip(error)) ? UpdateStatus::Mismatch(std::move(message))
                                                 : UpdateStatus::Error(std::move(message));
}

// A failed open is kept in the status and comes out of the first Read.
EntryReader::EntryReader(const ZipArchive& archive, zip_uint64_t index, std::string name,
                         uint64_t max_bytes)
    : archive_(archive), name_(std::move(name)), max_bytes_(max_bytes) {
  crypto_hash_sha256_init(&hash_);
  file_ = zip_fopen_index(archive.get(), index, 0);
  if (!file_) FailReading(zip_get_error(archive.get()));
}

EntryReader::~EntryReader() {
  if (file_) zip_fclose(file_);
}

zip_int64_t EntryReader::Fail(UpdateStatus status) {
  status_ = std::move(status);
  return -1;
}

zip_int64_t EntryReader::FailReading(zip_error_t* error) {
  return Fail(archive_.ReadFailure("cannot read " + Quoted(name_) + " in the archive", error));
}

// Returns the bytes read, 0 at the end, also when called again, or -1 after a failure.
zip_int64_t EntryReader::Read(unsigned char* buffer, size_t length) {
  if (!status_.ok()) return -1;
  if (!file_) return 0;
  const zip_int64_t got = zip_fread(file_, buffer, length);
  if (got < 0) return FailReading(zip_file_get_error(file_));
  if (got == 0) {
    // libzip checks the entry's CRC as it closes it.
    const int closed = zip_fclose(file_);
    // zip_fclose releases the handle even when it reports an error, so the destructor must not see
    // it again.
    file_ = nullptr;
    ended_ = true;
    if (closed != 0) {
      zip_error_t error;
      zip_error_init_with_code(&error, closed);
      FailReading(&error);
      zip_error_fini(&error);
      return -1;
    }
    return 0;
  }
  total_ += static_cast<uint64_t>(got);
  // Counts the bytes actually unpacked: with a limit of 10, an entry of 10 passes and the 11th
  // byte fails it, before that chunk is hashed or handed on.
  if (total_ > max_bytes_) {
    return Fail(UpdateStatus::Mismatch(Quoted(name_) + " in the archive holds more than " +
                                       std::to_string(max_bytes_) + " bytes"));
  }
  crypto_hash_sha256_update(&hash_, buffer, static_cast<size_t>(got));
  return got;
}

// After a failure the text may hold the chunks read before it.
UpdateStatus EntryReader::ReadToEnd(std::string* text) {
  unsigned char buffer[64 * 1024];
  for (zip_int64_t got; (got = Read(buffer, sizeof(buffer))) > 0;) {
    if (text) text->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
  }
  return status_;
}

// Having all the bytes is not enough: the Read that returns 0 must have happened too.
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

}  // namespace orv
