// The publisher check on real archives: packed with orv-sign, changed with
// the zip tool the way an attacker or a broken transfer would, unpacked
// with the system's unzip as the updater unpacks them.
#include "shared/update_verifier.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "shared/update_keys.h"
#include "shared/update_manifest.h"
#include "shared/update_tree.h"
#include "tests/support/signed_update.h"

namespace {

using orv_test::ProgramRun;
using orv_test::RunSign;
using orv_test::RunZip;
using orv_test::WriteFile;

// The file most cases change. It lies one folder deeper than the install script, so the archives
// and checks also have to deal with a nested folder.
const char kData[] = "updaterFolder/sub/data.txt";

// Returns "" for a file that cannot be opened as well as for an empty one, so a caller that
// compares with real content fails in both cases.
std::string ReadAll(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Gives each test its own scratch folder and key pair. The members are public because the lambdas
// in the tables reach them through a reference to this class, while TEST_F bodies belong to
// classes derived from it, where protected members could not be used through such a reference.
class UpdateVerifierTest : public ::testing::Test {
 public:
  void SetUp() override {
    keys_ = orv_test::MakeKeys(root());
    ReadKey(keys_.public_key);
  }

  const std::string& root() const { return scratch_.path(); }

  // ASSERT_TRUE returns from the function it stands in and needs that function to return void. A
  // fatal failure here, during SetUp, makes GoogleTest skip the test body, so no test runs with an
  // unread key.
  void ReadKey(const std::string& path) {
    orv::UpdateStatus read = orv::ReadPublisherKeyFile(path, &key_);
    ASSERT_TRUE(read.ok()) << read.message();
  }

  // A folder |name| holding the install script and two more files.
  std::string MakeFolder(const std::string& name, const std::string& data = "payload one\n") {
    // The default data is 12 bytes long, and the tests rely on it: "payload two\n" has the same
    // length and differs in its digest alone, while "payload one and more\n" has 21 bytes.
    return orv_test::MakeUpdateFolder(root() + "/" + name, "exit 0\n",
                                      {{kData, data}, {"updaterFolder/readme", "read me\n"}});
  }

  // Packs |folder| with |secret_key| into NAME.zip.
  std::string Pack(const std::string& folder, const std::string& secret_key,
                   const std::string& name) {
    std::string archive = root() + "/" + name + ".zip";
    ProgramRun run = orv_test::Pack(folder, secret_key, archive);
    // Not an ASSERT, since this function returns a value. After a failed run the path is still
    // returned, and the test goes on to fail at its first use of the archive.
    EXPECT_EQ(run.status, 0) << run.err;
    return archive;
  }

  // The unpack folder beside a bundle in the fresh folder |name|.
  std::string UnpackFolder(const std::string& name) {
    // Makes the folder |name| but not .Updates inside it, which is left to the unpacking that
    // follows.
    std::filesystem::create_directories(root() + "/" + name);
    return root() + "/" + name + "/.Updates";
  }

  // Unpacks |archive| into a fresh folder as the updater does and checks it
  // with the publisher's key.
  orv::UpdateStatus UnpackAndVerify(const std::string& archive, const std::string& name) {
    std::string unpack = UnpackFolder(name);
    ProgramRun unzip = orv_test::Unzip(archive, unpack);
    // unzip ends with 1 when it finished with warnings, as it does after dropping "../" from a
    // name. That is let through here, so that the verdict on what was written comes from Verify.
    EXPECT_LE(unzip.status, 1) << unzip.err;
    return orv::UpdateVerifier(key_).Verify(unpack);
  }

  orv_test::ScratchFolder scratch_;
  // Paths of the key files, as the signing tool takes them; key_ is the public key already read
  // from its file, as the verifier takes it.
  orv_test::KeyFiles keys_;
  orv::PublisherKey key_;
};

TEST_F(UpdateVerifierTest, GenuineArchiveIsAcceptedWithItsScriptStillExecutable) {
  std::string archive = Pack(MakeFolder("update"), keys_.secret, "update");
  orv::Manifest manifest;
  // Without an output path this checks the archive and fills the manifest, but writes no new
  // archive.
  orv::UpdateStatus before = orv::UpdateVerifier(key_).VerifyArchive(archive, &manifest);
  EXPECT_TRUE(before.ok()) << before.message();
  EXPECT_EQ(manifest.version, orv_test::kTestVersion);
  orv::UpdateStatus status = UnpackAndVerify(archive, "bundle");
  EXPECT_TRUE(status.ok()) << status.message();

  std::string unpack = root() + "/bundle/.Updates/";
  struct stat st;
  ASSERT_EQ(stat((unpack + orv::kInstallScriptPath).c_str(), &st), 0);
  // The install script has to be runnable after unpacking, so its mode must have survived both the
  // packing and unzip.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(ReadAll(unpack + kData), "payload one\n");
}

TEST_F(UpdateVerifierTest, ChangedArchivesAreRefusedNamingTheProblem) {
  // A second key pair under another name, beside the one SetUp made. Its signatures are well
  // formed but do not belong to key_.
  orv_test::KeyFiles other = orv_test::MakeKeys(root(), "other");
  // Each case changes a genuine archive and says what the check must report.
  const struct {
    const char* name;
    // Edits the archive in place. The fixture is passed in because the lambdas do not capture
    // this; those that need the second key capture it by reference, which holds as long as the
    // table is used inside this test.
    std::function<void(UpdateVerifierTest& test, const std::string& archive)> change;
    const char* message;
  } cases[] = {
      {"same-size change",
       [](UpdateVerifierTest& t, const std::string& archive) {
         std::string stage = t.MakeFolder("stage-same", "payload two\n");
         // zip replaces the entry of that name in the existing archive and keeps the others, so
         // the signed manifest still lists the old digest. With 12 bytes before and after, the
         // size gives nothing away.
         EXPECT_EQ(RunZip(stage, {"-q", archive, kData}).status, 0);
       },
       "\"updaterFolder/sub/data.txt\" differs from the update's manifest: its SHA-256 is "
       "another"},
      {"longer file",
       [](UpdateVerifierTest& t, const std::string& archive) {
         // Here the size already differs, 21 bytes against the 12 listed, and the message reports
         // that rather than the digest.
         std::string stage = t.MakeFolder("stage-longer", "payload one and more\n");
         EXPECT_EQ(RunZip(stage, {"-q", archive, kData}).status, 0);
       },
       "\"updaterFolder/sub/data.txt\" differs from the update's manifest: 21 bytes instead "
       "of 12"},
      {"changed install script",
       [](UpdateVerifierTest& t, const std::string& archive) {
         std::string stage = orv_test::MakeUpdateFolder(t.root() + "/stage-script", "exit 9\n");
         EXPECT_EQ(RunZip(stage, {"-q", archive, orv::kInstallScriptPath}).status, 0);
       },
       "\"updaterFolder/orv_silent_install\" differs from the update's manifest"},
      {"manifest rewritten to match a change",
       [&other](UpdateVerifierTest& t, const std::string& archive) {
         std::string stage = t.MakeFolder("stage-rewritten", "payload two\n");
         // Signs the changed folder with the other key and unpacks the result over the stage,
         // which brings a manifest that fits the new data. The zip call then moves the data and
         // that manifest into the archive but leaves the old signature, so the signature alone can
         // give the change away.
         std::string resigned = t.Pack(stage, other.secret, "resigned");
         ASSERT_LE(orv_test::Unzip(resigned, stage).status, 1);
         EXPECT_EQ(RunZip(stage, {"-q", archive, kData, orv::kManifestFileName}).status, 0);
       },
       "the update's manifest is not the publisher's: the signature does not match the "
       "publisher's key"},
      {"no signature",
       [](UpdateVerifierTest& t, const std::string& archive) {
         EXPECT_EQ(RunZip(t.root(), {"-q", "-d", archive, orv::kSignatureFileName}).status, 0);
       },
       "the update is not signed: \"update.manifest.sig\" is missing"},
      {"no manifest",
       [](UpdateVerifierTest& t, const std::string& archive) {
         EXPECT_EQ(RunZip(t.root(), {"-q", "-d", archive, orv::kManifestFileName}).status, 0);
       },
       "the update has no manifest: \"update.manifest\" is missing"},
      {"signature made with another key",
       [&other](UpdateVerifierTest& t, const std::string& archive) {
         std::string forged = t.Pack(t.MakeFolder("stage-forged"), other.secret, "forged");
         // The whole archive is replaced by one that is consistent in itself: content, manifest
         // and signature agree, and just the key is another.
         std::filesystem::rename(forged, archive);
       },
       "the update's manifest is not the publisher's"},
      {"extra file",
       [](UpdateVerifierTest& t, const std::string& archive) {
         std::string stage = t.root() + "/stage-extra";
         WriteFile(stage + "/updaterFolder/extra.sh", "#!/bin/sh\n", 0755);
         EXPECT_EQ(RunZip(stage, {"-q", archive, "updaterFolder/extra.sh"}).status, 0);
       },
       "the update holds \"updaterFolder/extra.sh\", which its manifest does not list"},
      {"missing file",
       [](UpdateVerifierTest& t, const std::string& archive) {
         // The opposite of the extra file: this is found by going through the manifest's list, the
         // other by going through what the update holds.
         EXPECT_EQ(RunZip(t.root(), {"-q", "-d", archive, kData}).status, 0);
       },
       "\"updaterFolder/sub/data.txt\", listed in the update's manifest, is missing"},
      {"symbolic link",
       [](UpdateVerifierTest& t, const std::string& archive) {
         std::string stage = t.root() + "/stage-link";
         std::filesystem::create_directories(stage + "/updaterFolder/sub");
         std::filesystem::create_symlink("/etc/passwd", stage + "/updaterFolder/sub/link");
         // The option -y stores the link itself. Without it zip would follow the link and store
         // the target's content as a regular file, and the case would turn into another extra
         // file.
         EXPECT_EQ(RunZip(stage, {"-q", "-y", archive, "updaterFolder/sub/link"}).status, 0);
       },
       "\"updaterFolder/sub/link\" is a symbolic link"},
      {"symbolic link in place of a listed file",
       [](UpdateVerifierTest& t, const std::string& archive) {
         std::string stage = t.root() + "/stage-swap";
         // The target has the very bytes the manifest lists, so size and digest would match if the
         // link were followed. The refusal has to come from the kind of the entry.
         WriteFile(t.root() + "/same-content", "payload one\n");
         std::filesystem::create_directories(stage + "/updaterFolder/sub");
         std::filesystem::create_symlink(t.root() + "/same-content", stage + "/" + kData);
         EXPECT_EQ(RunZip(stage, {"-q", "-y", archive, kData}).status, 0);
       },
       "\"updaterFolder/sub/data.txt\" is a symbolic link"},
      {"empty folder",
       [](UpdateVerifierTest& t, const std::string& archive) {
         std::string stage = t.root() + "/stage-empty";
         // Packing lists files, so a folder without files has no place in the manifest and must be
         // reported by itself.
         std::filesystem::create_directories(stage + "/updaterFolder/empty");
         EXPECT_EQ(RunZip(stage, {"-q", archive, "updaterFolder/empty"}).status, 0);
       },
       "\"updaterFolder/empty\" is an empty folder"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbered names keep the folders and archives of one case apart from those of the next.
    std::string name = "case" + std::to_string(++number);
    std::string archive = Pack(MakeFolder(name), keys_.secret, name);
    c.change(*this, archive);
    // Refused before unpacking as well as after.
    orv::Manifest manifest;
    orv::UpdateStatus before = orv::UpdateVerifier(key_).VerifyArchive(archive, &manifest);
    EXPECT_FALSE(before.ok());
    // A mismatch says that the content is not what the publisher signed, as opposed to a local
    // failure such as an unreadable file.
    EXPECT_TRUE(before.mismatch()) << before.message();
    // Repacking, which checks the content as it copies it, refuses alike
    // and leaves nothing behind.
    const std::string repack_folder = root() + "/" + name + "-repacked";
    // A folder of its own, so that the emptiness check below also notices a partial or temporary
    // file under another name.
    std::filesystem::create_directories(repack_folder);
    orv::UpdateStatus repacking =
        orv::UpdateVerifier(key_).VerifyArchive(archive, &manifest, repack_folder + "/update.zip");
    EXPECT_EQ(repacking.message(), before.message());
    EXPECT_TRUE(repacking.mismatch());
    EXPECT_TRUE(std::filesystem::is_empty(repack_folder));
    // The table's message is compared with this check of the unpacked folder. The two archive
    // checks above are compared with each other.
    orv::UpdateStatus status = UnpackAndVerify(archive, name + "-bundle");
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
  }
}

TEST_F(UpdateVerifierTest, TheRepackedArchiveHoldsTheCheckedEntriesInPlainForm) {
  std::string archive = Pack(MakeFolder("update"), keys_.secret, "update");
  // The same content zipped again by the zip tool: open modes, and its
  // extra fields (times, owners) on every entry.
  std::string stage = MakeFolder("stage");
  for (const char* path : {"updaterFolder", "updaterFolder/orv_silent_install", kData}) {
    // Modes far from the expected 0700 and 0600: if repacking copied them from the archive, the
    // attributes compared below would differ.
    chmod((stage + "/" + path).c_str(), 0777);
  }
  // The content equals what was signed, so the manifest still fits and the archive must be
  // accepted. No -r is given, so zip replaces or adds the named entries alone and leaves the
  // manifest and its signature as they were packed.
  ASSERT_EQ(
      RunZip(stage, {"-q", archive, "updaterFolder/", "updaterFolder/orv_silent_install", kData})
          .status,
      0);
  const std::string repacked = root() + "/repacked.zip";
  orv::Manifest manifest;
  orv::UpdateStatus status = orv::UpdateVerifier(key_).VerifyArchive(archive, &manifest, repacked);
  ASSERT_TRUE(status.ok()) << status.message();

  int error = 0;
  // ZIP_CHECKCONS has libzip make stricter consistency checks on opening, so an archive whose
  // headers disagree fails here.
  zip_t* zip = zip_open(repacked.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(zip, nullptr) << error;
  int comment_length = -1;
  zip_get_archive_comment(zip, &comment_length, 0);
  EXPECT_EQ(comment_length, 0);
  // The external attributes hold the Unix mode, with the file type, in the upper 16 bits and the
  // DOS attributes in the lower ones, where 0x10 marks a folder. A plain file of mode 0600 is thus
  // 0100600 shifted by 16, or 0x81800000.
  const unsigned kFolder = (040700u << 16) | 0x10, kFile = 0100600u << 16,
                 kExecutable = 0100700u << 16;
  const std::map<std::string, unsigned> expected = {{"updaterFolder/", kFolder},
                                                    {"updaterFolder/sub/", kFolder},
                                                    {"update.manifest", kFile},
                                                    {"update.manifest.sig", kFile},
                                                    {orv::kInstallScriptPath, kExecutable},
                                                    {"updaterFolder/readme", kFile},
                                                    {kData, kFile}};
  // Collected by name, so the comparison reports missing and unexpected entries but does not
  // depend on their order in the archive.
  std::map<std::string, unsigned> found;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(zip, index, 0, &st), 0);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    ASSERT_EQ(zip_file_get_external_attributes(zip, index, 0, &system, &attributes), 0);
    // The upper half of the attributes is read as a Unix mode because the entry names Unix as its
    // system; with another system the modes would lose their meaning.
    EXPECT_EQ(system, ZIP_OPSYS_UNIX) << st.name;
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
    EXPECT_EQ(zip_file_extra_fields_count(zip, index, ZIP_FL_CENTRAL | ZIP_FL_LOCAL), 0) << st.name;
    // The name belongs to the open archive. The map's key is a copy and outlives zip_discard.
    found[st.name] = attributes;
  }
  zip_discard(zip);
  EXPECT_EQ(found, expected);
  // The new archive carries the publisher's manifest and signature along, so it has to pass the
  // same check with the same key after unpacking.
  status = UnpackAndVerify(repacked, "bundle");
  EXPECT_TRUE(status.ok()) << status.message();
}

// Replaces every |from| in the file |path| with |to| (of the same length,
// so the archive's offsets stay right).
void ReplaceBytes(const std::string& path, const std::string& from, const std::string& to) {
  // A zip entry's name stands in its local header and again in the central directory, each with
  // its length beside it. Both copies have to change, and a name of another length would also
  // shift what follows.
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = ReadAll(path);
  size_t replaced = 0;
  // The search goes on from the place just replaced, so |to| must differ from |from| or the loop
  // would not end.
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
    bytes.replace(at, from.size(), to);
    ++replaced;
  }
  // Without a replacement the archive would keep its harmless names and the test would prove
  // nothing.
  ASSERT_GT(replaced, 0u) << from;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(UpdateVerifierTest, EntriesAimedOutsideStayInsideAndAreRefused) {
  std::string archive = Pack(MakeFolder("update"), keys_.secret, "update");
  // Entries named "../outside.txt", "updaterFolder/../../deep.txt" and the
  // absolute path of ROOT/absolute.txt, made by renaming stand-ins of equal
  // length inside the archive.
  std::string stage = root() + "/stage";
  std::string absolute = root() + "/absolute.txt";
  // Swaps the leading "/" for a "Q", which gives a relative path of the same length:
  // "/tmp/s/absolute.txt" becomes "Qtmp/s/absolute.txt". The zip tool would drop a leading slash,
  // hence the detour.
  std::string absolute_stand_in = "Q" + absolute.substr(1);
  WriteFile(stage + "/QQ/outside.txt", "outside\n");
  WriteFile(stage + "/updaterFolder/QQ/QQ/deep.txt", "deep\n");
  WriteFile(stage + "/" + absolute_stand_in, "absolute\n");
  ASSERT_EQ(RunZip(stage, {"-q", archive, "QQ/outside.txt", "updaterFolder/QQ/QQ/deep.txt",
                           absolute_stand_in})
                .status,
            0);
  ReplaceBytes(archive, "QQ/outside.txt", "../outside.txt");
  ReplaceBytes(archive, "QQ/QQ/deep.txt", "../../deep.txt");
  ReplaceBytes(archive, absolute_stand_in, absolute);

  // Unpacked into ROOT/bundle/.Updates, the entries would land on
  // ROOT/bundle/outside.txt, ROOT/bundle/deep.txt and ROOT/absolute.txt.
  orv::UpdateStatus status = UnpackAndVerify(archive, "bundle");
  for (const std::string& outside :
       {root() + "/bundle/outside.txt", root() + "/bundle/deep.txt", absolute}) {
    EXPECT_FALSE(std::filesystem::exists(outside)) << outside;
  }
  EXPECT_FALSE(status.ok());
  // unzip drops the "../" parts and the leading slash, so the files land inside the unpack folder,
  // where the check meets them as files the manifest does not list.
  EXPECT_NE(status.message().find("which its manifest does not list"), std::string::npos)
      << status.message();
}

TEST_F(UpdateVerifierTest, FileThroughALinkedFolderStaysInsideAndIsRefused) {
  std::string archive = Pack(MakeFolder("update"), keys_.secret, "update");
  std::string outside = root() + "/outside";
  std::filesystem::create_directories(outside);
  std::string link_stage = root() + "/stage-link";
  std::filesystem::create_directories(link_stage + "/updaterFolder");
  std::filesystem::create_symlink(outside, link_stage + "/updaterFolder/linked");
  ASSERT_EQ(RunZip(link_stage, {"-q", "-y", archive, "updaterFolder/linked"}).status, 0);
  // A second stage, because "linked" has to be a link in one entry and a folder in the next, and
  // one folder cannot hold both under the same name.
  std::string file_stage = root() + "/stage-file";
  WriteFile(file_stage + "/updaterFolder/linked/planted", "planted\n");
  ASSERT_EQ(RunZip(file_stage, {"-q", archive, "updaterFolder/linked/planted"}).status, 0);

  // Unpacked by hand, since UnpackAndVerify expects a status of at most 1 from unzip.
  std::string unpack = UnpackFolder("bundle");
  orv_test::Unzip(archive, unpack);  // unzip refuses the file (status 2)
  orv::UpdateStatus status = orv::UpdateVerifier(key_).Verify(unpack);
  // The link leads here, so a file in this folder would mean that unzip wrote through it.
  EXPECT_TRUE(std::filesystem::is_empty(outside));
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("\"updaterFolder/linked\" is a symbolic link"), std::string::npos)
      << status.message();
}

// Signed manifests that orv-sign would never write, placed straight into an
// unpack folder: the signature alone does not make them acceptable.
TEST_F(UpdateVerifierTest, SignedButUnsoundManifestsAreRefused) {
  // The genuine secret key, so that the signatures hold and a refusal has to come from the content
  // of the manifest.
  orv::PublisherSecretKey secret;
  ASSERT_TRUE(orv::ReadPublisherSecretKeyFile(keys_.secret, &secret).ok());
  // The SHA-256 of empty input. It fits the empty install script written below, so neither size
  // nor digest of the script can become the reason for a refusal.
  const char kEmptySha[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  const struct {
    const char* manifest;
    const char* message;
  } cases[] = {
      {"orv-update-manifest 2\nversion 7.1\n../escape\t0\t%s\t-\n"
       "updaterFolder/orv_silent_install\t0\t%s\tx\n",
       "line 3 of the manifest: \"../escape\" is not a plain relative path"},
      {"orv-update-manifest 2\nversion 7.1\nupdaterFolder/other\t0\t%s\tx\n",
       "the update's manifest lists no install script \"updaterFolder/orv_silent_install\""},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manifest);
    std::string unpack = root() + "/unpack" + std::to_string(++number);
    char manifest[512];
    // The second manifest has one %s and leaves the last argument unused, which printf formats
    // allow. The longer text comes to 215 bytes and fits the buffer.
    std::snprintf(manifest, sizeof(manifest), c.manifest, kEmptySha, kEmptySha);
    std::string signature;
    ASSERT_TRUE(orv::SignatureText(manifest, secret, &signature).ok());
    WriteFile(unpack + "/" + orv::kManifestFileName, manifest);
    WriteFile(unpack + "/" + orv::kSignatureFileName, signature);
    // Present in both cases, though the second manifest does not list it: what counts there is the
    // list, not the folder. "updaterFolder/other" is not on disk either, so the expected message
    // also shows that the unlisted script is reported ahead of the missing file.
    WriteFile(unpack + "/" + orv::kInstallScriptPath, "");
    orv::UpdateStatus status = orv::UpdateVerifier(key_).Verify(unpack);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
  }
}

TEST_F(UpdateVerifierTest, SpecialFilesAndLinkedSignatureAreRefused) {
  std::string archive = Pack(MakeFolder("update"), keys_.secret, "update");
  std::string fifo_unpack = UnpackFolder("fifo");
  ASSERT_LE(orv_test::Unzip(archive, fifo_unpack).status, 1);
  // Opening a pipe for reading normally waits for a writer, so the check must tell the kind of
  // file without getting stuck on it.
  ASSERT_EQ(mkfifo((fifo_unpack + "/updaterFolder/pipe").c_str(), 0600), 0);
  orv::UpdateStatus fifo = orv::UpdateVerifier(key_).Verify(fifo_unpack);
  EXPECT_EQ(fifo.message(), "\"updaterFolder/pipe\" is neither a regular file nor a folder");

  // A signature reached through a link is not read, even a genuine one.
  std::string link_unpack = UnpackFolder("link");
  ASSERT_LE(orv_test::Unzip(archive, link_unpack).status, 1);
  std::string signature = link_unpack + "/" + orv::kSignatureFileName;
  // Moved out of the unpack folder, so that it does not count as an extra file there and the link
  // is the one thing wrong.
  std::filesystem::rename(signature, root() + "/moved.sig");
  std::filesystem::create_symlink(root() + "/moved.sig", signature);
  orv::UpdateStatus linked = orv::UpdateVerifier(key_).Verify(link_unpack);
  EXPECT_EQ(linked.message(),
            "the update is not signed: \"update.manifest.sig\" is a symbolic link");
}

// A download that is gone or cannot be read is a local failure, said as
// it is; bytes that are no sound archive are not the publisher's.
TEST_F(UpdateVerifierTest, UnreadableArchiveIsALocalFailureAndUnsoundBytesAMismatch) {
  const std::string bytes = ReadAll(Pack(MakeFolder("update"), keys_.secret, "update"));
  WriteFile(root() + "/not-a-zip.zip", "not a zip archive\n");
  // A zip archive ends in a record of 22 bytes when it has no comment. Cutting 30 bytes removes
  // that record whole, and libzip no longer takes the rest for an archive.
  WriteFile(root() + "/cut.zip", bytes.substr(0, bytes.size() - 30));
  std::filesystem::create_directories(root() + "/folder.zip");
  // An empty reason matches whatever the system says; that case still has to pass the checks of
  // the mismatch flag and of the message's beginning.
  const struct {
    const char* name;
    bool mismatch;
    const char* reason;
  } cases[] = {
      {"gone.zip", false, "No such file"},
      {"folder.zip", false, ""},
      {"not-a-zip.zip", true, "Not a zip archive"},
      {"cut.zip", true, "Not a zip archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive = root() + "/" + c.name;
    orv::Manifest manifest;
    orv::UpdateStatus status = orv::UpdateVerifier(key_).VerifyArchive(archive, &manifest);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.mismatch(), c.mismatch) << status.message();
    // rfind with position 0 finds the text at the very start or not at all, so this asks whether
    // the message begins with it.
    EXPECT_EQ(status.message().rfind("cannot read the archive " + orv::Quoted(archive) + ": ", 0),
              0u)
        << status.message();
    EXPECT_NE(status.message().find(c.reason), std::string::npos) << status.message();
  }
}

// After the check, unzip unpacks only the archive written from the checked
// entries: a difference in what it wrote comes from unzip or the user's own
// processes, and is said so, as strictly checked as before.
TEST_F(UpdateVerifierTest, UnpackedDifferenceIsSaidAsWhatUnzipWrote) {
  const std::string archive = Pack(MakeFolder("update"), keys_.secret, "update");
  orv::Manifest checked;
  // The manifest filled in here is what VerifyUnpacked later compares with, as the record of what
  // was accepted before unpacking.
  ASSERT_TRUE(orv::UpdateVerifier(key_).VerifyArchive(archive, &checked).ok());
  // Signed with the same key, so its signature holds. It can be told apart by comparing its
  // manifest with the one checked before.
  const std::string other = Pack(MakeFolder("other", "payload two\n"), keys_.secret, "other");
  const struct {
    const char* name;
    std::function<void(const std::string& unpack)> change;
    const char* message;
  } cases[] = {
      {"as written", [](const std::string&) {}, ""},
      {"a file changed after unzip",
       [](const std::string& unpack) { WriteFile(unpack + "/" + kData, "payload two\n"); },
       "what unzip wrote is not what was checked: \"updaterFolder/sub/data.txt\" differs from "
       "the update's manifest: its SHA-256 is another"},
      {"a file added after unzip",
       [](const std::string& unpack) { WriteFile(unpack + "/updaterFolder/extra", "x"); },
       "what unzip wrote is not what was checked: the update holds \"updaterFolder/extra\""},
      {"another signed update unpacked",
       [&other](const std::string& unpack) {
         // Clears the first update away, so that unzip finds nothing to overwrite and the folder
         // holds the other update alone.
         std::filesystem::remove_all(unpack);
         EXPECT_LE(orv_test::Unzip(other, unpack).status, 1);
       },
       "what unzip wrote is not what was checked: the unpacked manifest is not the archive's"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string unpack = UnpackFolder("bundle" + std::to_string(++number));
    ASSERT_LE(orv_test::Unzip(archive, unpack).status, 1);
    c.change(unpack);
    orv::UpdateStatus status = orv::UpdateVerifier(key_).VerifyUnpacked(unpack, checked);
    // For the unchanged case the expected text is empty and matches whatever is said, so the
    // comparison of ok() below decides it.
    EXPECT_EQ(status.message().rfind(c.message, 0), 0u) << status.message();
    EXPECT_EQ(status.ok(), std::string(c.message).empty()) << status.message();
    // The archive itself was accepted before, so a difference found now is a local matter and does
    // not speak against the download.
    EXPECT_FALSE(status.mismatch());
  }
}

TEST_F(UpdateVerifierTest, MissingUnpackFolderIsAnError) {
  orv::UpdateStatus status = orv::UpdateVerifier(key_).Verify(root() + "/none");
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("cannot open the update folder"), std::string::npos)
      << status.message();
}

TEST(BuiltInPublisherKeyTest, IsTheBuildsKeyAndChecksItsUpdates) {
  orv::PublisherKey from_file;
  orv::UpdateStatus read = orv::ReadPublisherKeyFile(ORV_BUILT_IN_KEY_FILE, &from_file);
  // The program's key must equal the one in the key file the build names, or updates signed for
  // this build would be refused.
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_TRUE(orv::BuiltInPublisherKey() == from_file);

  // With the development key, an update signed with its private half passes
  // the check that the program would run.
  if (std::string(ORV_DEV_SECRET_KEY).empty()) GTEST_SKIP() << "built with a given key";
  orv_test::ScratchFolder scratch;
  std::string folder = orv_test::MakeUpdateFolder(scratch.path() + "/update", "exit 0\n");
  std::string archive = scratch.path() + "/update.zip";
  ASSERT_EQ(orv_test::Pack(folder, ORV_DEV_SECRET_KEY, archive).status, 0);
  ASSERT_LE(orv_test::Unzip(archive, scratch.path() + "/unpack").status, 1);
  // Uses the compiled-in key rather than the one read from the file, so the whole way from signing
  // to the program's own check is covered.
  orv::UpdateStatus status =
      orv::UpdateVerifier(orv::BuiltInPublisherKey()).Verify(scratch.path() + "/unpack");
  EXPECT_TRUE(status.ok()) << status.message();
}

}  // namespace
