// The archive the updater has unzip unpack: written anew from the checked
// entries of the downloaded one, so that unzip and the check (libzip) read
// the same entries; the downloaded bytes, which another reader may read as
// other entries, never reach unzip.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared/update_archive_reader.h"

namespace orv {
namespace {

// unzip takes the mode from the high half on a Unix entry; 0x10 is the
// MS-DOS folder bit.
constexpr zip_uint32_t kFolderAttributes = (040700u << 16) | 0x10;
constexpr zip_uint32_t kFileAttributes = 0100600u << 16;
constexpr zip_uint32_t kExecutableAttributes = 0100700u << 16;

// A listed file of the checked archive as libzip's source of a new entry:
// read while the new archive is written, and checked against its listed
// size and SHA-256 when it ends; a mismatch fails the write.
class CheckedSource {
 public:
  CheckedSource(const ZipArchive& in, zip_uint64_t index, const ManifestEntry& entry)
      : in_(in), index_(index), entry_(entry) {
    zip_error_init(&error_);
  }
  ~CheckedSource() { zip_error_fini(&error_); }
  CheckedSource(const CheckedSource&) = delete;
  CheckedSource& operator=(const CheckedSource&) = delete;

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length,
                              zip_source_cmd_t command) {
    return static_cast<CheckedSource*>(state)->Handle(data, length, command);
  }
  const UpdateStatus& status() const { return status_; }

 private:
  zip_int64_t Fail(UpdateStatus status) {
    status_ = std::move(status);
    zip_error_set(&error_, ZIP_ER_INCONS, 0);
    return -1;
  }

  zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        reader_.reset(new EntryReader(in_, index_, entry_.path, entry_.size));
        return reader_->status().ok() ? 0 : Fail(reader_->status());
      case ZIP_SOURCE_READ: {
        const zip_int64_t got = reader_->Read(static_cast<unsigned char*>(data), length);
        if (got < 0) return Fail(reader_->status());
        if (got > 0) return got;
        UpdateStatus same = reader_->Matches(entry_);
        return same.ok() ? 0 : Fail(same);
      }
      case ZIP_SOURCE_CLOSE:
        reader_.reset();
        return 0;
      case ZIP_SOURCE_STAT: {
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
        if (!st) return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE;
        st->size = entry_.size;
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
      default:
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  const ZipArchive& in_;
  zip_uint64_t index_;
  const ManifestEntry& entry_;
  std::unique_ptr<EntryReader> reader_;
  UpdateStatus status_ = UpdateStatus::OK();
  zip_error_t error_;
};

// The new archive while its entries are added; nothing is written unless
// Close succeeds.
class RepackedArchive {
 public:
  RepackedArchive(zip_t* out, const std::string& path) : out_(out), path_(path) {}

  bool AddFolder(const std::string& name) {
    return Stored(zip_dir_add(out_.get(), name.c_str(), 0), kFolderAttributes);
  }
  // Adds the file |name| with the content |source| (taken even on failure).
  bool Add(const std::string& name, zip_source_t* source, zip_uint32_t attributes) {
    if (!source) return false;
    const zip_int64_t index = zip_file_add(out_.get(), name.c_str(), source, 0);
    if (index < 0) zip_source_free(source);
    return Stored(index, attributes);
  }
  bool AddText(const std::string& name, const std::string& text) {
    return Add(name, zip_source_buffer(out_.get(), text.data(), text.size(), 0), kFileAttributes);
  }
  bool AddChecked(const ZipArchive& in, const ArchiveEntry& from, const ManifestEntry& entry) {
    sources_.emplace_back(new CheckedSource(in, from.index, entry));
    return Add(entry.path,
               zip_source_function(out_.get(), &CheckedSource::Callback, sources_.back().get()),
               entry.executable || entry.path == kInstallScriptPath ? kExecutableAttributes
                                                                    : kFileAttributes);
  }

  // Writes the archive: libzip writes a temporary file beside |path| and
  // renames it into place only once everything was written.
  UpdateStatus Close() {
    if (zip_close(out_.get()) == 0) {
      out_.release();
      return UpdateStatus::OK();
    }
    for (const auto& source : sources_) {
      if (!source->status().ok()) return source->status();
    }
    return Error();
  }

  UpdateStatus Error() const {
    return UpdateStatus::Error("cannot write the archive " + Quoted(path_) + ": " +
                               zip_strerror(out_.get()));
  }

 private:
  // Stores the entry |index| uncompressed with |attributes|.
  bool Stored(zip_int64_t index, zip_uint32_t attributes) {
    if (index < 0) return false;
    const auto at = static_cast<zip_uint64_t>(index);
    return zip_set_file_compression(out_.get(), at, ZIP_CM_STORE, 0) == 0 &&
           zip_file_set_external_attributes(out_.get(), at, 0, ZIP_OPSYS_UNIX, attributes) == 0;
  }

  // Declared first, so that they outlive the archive that reads them.
  std::vector<std::unique_ptr<CheckedSource>> sources_;
  ZipArchive out_;
  std::string path_;
};

}  // namespace

UpdateStatus WriteRepackedArchive(const ZipArchive& archive, const ArchiveEntries& entries,
                                  const SignedManifestText& signed_text, const Manifest& manifest,
                                  const std::string& path) {
  int error = 0;
  zip_t* out = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!out) {
    return UpdateStatus::Error("cannot make the archive " + Quoted(path) + ": " +
                               ZipErrorText(error));
  }
  RepackedArchive repacked(out, path);
  bool added = true;
  for (const std::string& folder : ListedFolders(manifest)) {
    added = added && repacked.AddFolder(folder);
  }
  added = added && repacked.AddText(kManifestFileName, signed_text.manifest) &&
          repacked.AddText(kSignatureFileName, signed_text.signature);
  for (const ManifestEntry& entry : manifest.entries) {
    added = added && repacked.AddChecked(archive, entries.at(entry.path), entry);
  }
  return added ? repacked.Close() : repacked.Error();
}

}  // namespace orv
