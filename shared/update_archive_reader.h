// Reading an update archive with libzip, for its publisher check and for the
// new archive the updater writes from the checked entries
// (update_archive.cc, update_repack.cc); nothing else uses these.
#ifndef SHARED_UPDATE_ARCHIVE_READER_H_
#define SHARED_UPDATE_ARCHIVE_READER_H_

#include <sodium.h>
#include <zip.h>

#include <cstdint>
#include <map>
#include <string>

#include "shared/update_manifest.h"
#include "shared/update_status.h"

namespace orv {

// An archive open with libzip, discarded (left unchanged, or never
// written) when it goes out of scope unless released.
class ZipArchive {
 public:
  explicit ZipArchive(zip_t* zip = nullptr) : zip_(zip) {}
  ~ZipArchive() {
    if (zip_) zip_discard(zip_);
  }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  zip_t* get() const { return zip_; }
  // For zip_close, which frees the archive once it succeeds.
  zip_t* release() {
    zip_t* zip = zip_;
    zip_ = nullptr;
    return zip;
  }

  // Opens the archive file |path| to read, its consistency checked, or
  // answers why it cannot (as ReadFailure says it).
  UpdateStatus OpenToRead(const std::string& path);
  // The same on |file|, a libzip source read as that file would be; it is
  // taken, even on failure.
  UpdateStatus OpenToRead(zip_source_t* file, const std::string& path);

  // libzip's failure |error| while reading the open archive, as a status
  // whose message starts with |what|: a local failure, saying what it is,
  // when the system could not read the file (an I/O error, a vanished
  // download) or libzip could not go on (no memory); a mismatch when libzip
  // found the archive's bytes unsound (no zip archive, inconsistent, a CRC
  // or compression error, an entry cut short).
  UpdateStatus ReadFailure(const std::string& what, zip_error_t* error) const;

 private:
  zip_t* zip_;
  // The file that OpenToRead has |zip_| read; |zip_| owns it.
  zip_source_t* file_ = nullptr;
};

std::string ZipErrorText(int code);

struct ArchiveEntry {
  zip_uint64_t index = 0;
  uint64_t size = 0;  // as the archive's directory says
  bool folder = false;
};

// The entries of an archive by their names as stored.
using ArchiveEntries = std::map<std::string, ArchiveEntry>;

// One entry read from its start, piece by piece, hashing what it reads.
// More than |max_bytes| is an error, so a lying directory cannot make it
// read without end.
class EntryReader {
 public:
  // |name| names the entry in messages.
  EntryReader(const ZipArchive& archive, zip_uint64_t index, std::string name, uint64_t max_bytes);
  ~EntryReader();
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;

  // The next piece, at most |length| bytes, into |buffer|: its length, 0 at
  // the end, or -1 once anything failed (status() says what).
  zip_int64_t Read(unsigned char* buffer, size_t length);
  // Reads to the end, appending to |text| when given; status().
  UpdateStatus ReadToEnd(std::string* text = nullptr);
  // OK when the whole entry was read and it is |entry|'s listed content.
  UpdateStatus Matches(const ManifestEntry& entry) const;
  const UpdateStatus& status() const { return status_; }

 private:
  zip_int64_t Fail(UpdateStatus status);
  // Fail with libzip's |error|, as the archive tells it.
  zip_int64_t FailReading(zip_error_t* error);

  const ZipArchive& archive_;
  zip_file_t* file_ = nullptr;
  std::string name_;
  uint64_t max_bytes_;
  uint64_t total_ = 0;
  bool ended_ = false;
  crypto_hash_sha256_state hash_;
  UpdateStatus status_ = UpdateStatus::OK();
};

// The signed manifest and its signature, as the archive holds them.
struct SignedManifestText {
  std::string manifest;
  std::string signature;
};

// Writes the new archive |path| (which must not exist) from the checked
// archive |archive|: the folders on the listed paths, the manifest and its
// signature from |signed_text|, and every file |manifest| lists, each
// checked against its listed size and SHA-256 as it is copied. Entries are
// stored uncompressed with plain file and folder attributes, no extra field
// and no comment. On any failure nothing is left at |path|.
UpdateStatus WriteRepackedArchive(const ZipArchive& archive, const ArchiveEntries& entries,
                                  const SignedManifestText& signed_text, const Manifest& manifest,
                                  const std::string& path);

}  // namespace orv

#endif  // SHARED_UPDATE_ARCHIVE_READER_H_
