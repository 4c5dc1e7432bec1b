// orv-sign: the publisher's tool for signed updates.
//   orv-sign keygen PRIVATE PUBLIC      makes a new ed25519 key pair
//   orv-sign pack FOLDER PRIVATE OUT.zip --version V
//       signs FOLDER (which holds updaterFolder/) as the update to version V
//       (dotted numbers) with the private key and zips it with its manifest
//       and signature into OUT.zip, as the updater checks and unpacks it
//       (see shared/update_verifier.h). The manifest marks executable the
//       files whose owner may execute them. A name unzip would write under
//       another name, or folders nested deeper than the updater checks, are
//       refused (shared/update_manifest.h).
// Exit status: 0 done, 1 failed, 2 bad usage.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shared/update_keys.h"
#include "shared/update_manifest.h"
#include "shared/update_signer.h"
#include "shared/update_version.h"
#include "tools/orv-sign/zip_tool.h"

namespace {

const char kUsage[] =
    "usage: orv-sign keygen PRIVATE PUBLIC\n"
    "       orv-sign pack FOLDER PRIVATE OUT.zip --version V\n";

const char kArchiveName[] = "archive.zip";
const char kListName[] = "files";

// A scratch folder beside the output, so that the finished archive replaces
// the output in one rename; removed with what it holds.
class StagingFolder {
 public:
  explicit StagingFolder(const std::string& beside) {
    std::string pattern = beside + "/.orv-sign-XXXXXX";
    if (mkdtemp(&pattern[0])) path_ = pattern;
  }
  ~StagingFolder() {
    if (path_.empty()) return;
    for (const char* name :
         {orv::kManifestFileName, orv::kSignatureFileName, kArchiveName, kListName}) {
      unlink((path_ + "/" + name).c_str());
    }
    rmdir(path_.c_str());
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "orv-sign: %s\n", message.c_str());
  return 1;
}

int Fail(const orv::UpdateStatus& status) { return Fail(status.message()); }

// The absolute, link-free form of the existing |path|.
bool RealPath(const std::string& path, std::string* real) {
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return false;
  *real = buffer;
  return true;
}

int Pack(const std::string& folder, const std::string& secret_path, const std::string& output,
         const std::string& version) {
  orv::PublisherSecretKey key;
  orv::UpdateStatus status = orv::ReadPublisherSecretKeyFile(secret_path, &key);
  if (!status.ok()) return Fail(status);
  std::string real_folder;
  if (!RealPath(folder, &real_folder)) {
    return Fail("cannot find the folder " + orv::Quoted(folder) + ": " + std::strerror(errno));
  }
  size_t slash = output.rfind('/');
  std::string output_folder = slash == std::string::npos ? "." : output.substr(0, slash + 1);
  std::string output_name = slash == std::string::npos ? output : output.substr(slash + 1);
  std::string real_output_folder;
  if (output_name.empty() || !RealPath(output_folder, &real_output_folder)) {
    return Fail("cannot write the archive " + orv::Quoted(output) + ": no such folder");
  }
  StagingFolder staging(real_output_folder);
  if (staging.path().empty()) {
    return Fail("cannot make a scratch folder in " + orv::Quoted(real_output_folder) + ": " +
                std::strerror(errno));
  }

  std::vector<std::string> paths;
  status = orv::WriteSignedManifest(real_folder, version, key, staging.path(), &paths);
  if (!status.ok()) return Fail(status);
  std::string archive = staging.path() + "/" + kArchiveName;
  std::string list = staging.path() + "/" + kListName;
  status = orv_sign::AddToZip(archive, real_folder, paths, list);
  if (status.ok()) {
    status = orv_sign::AddToZip(archive, staging.path(),
                                {orv::kManifestFileName, orv::kSignatureFileName}, list);
  }
  if (!status.ok()) return Fail(status);
  std::string destination = real_output_folder + "/" + output_name;
  if (rename(archive.c_str(), destination.c_str()) != 0) {
    return Fail("cannot write the archive " + orv::Quoted(output) + ": " + std::strerror(errno));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 3 && args[0] == "keygen") {
    orv::UpdateStatus status = orv::WriteNewKeyPair(args[1], args[2]);
    return status.ok() ? 0 : Fail(status);
  }
  if (args.size() == 6 && args[0] == "pack" && args[4] == "--version") {
    // A version that cannot be compared is a usage error, as a missing one.
    orv::UpdateStatus version = orv::CheckVersion(args[5]);
    if (version.ok()) return Pack(args[1], args[2], args[3], args[5]);
    std::fprintf(stderr, "orv-sign: %s\n", version.message().c_str());
  } else if (args.size() == 4 && args[0] == "pack") {
    std::fputs("orv-sign: pack needs the update's version: --version V\n", stderr);
  }
  if (!args.empty() && args[0] != "keygen" && args[0] != "pack") {
    std::fprintf(stderr, "orv-sign: unknown command %s\n", orv::Quoted(args[0]).c_str());
  }
  std::fputs(kUsage, stderr);
  return 2;
}
