// Whole updates through the browser's stand-in, as the browser application
// runs them: real archives over HTTP on 127.0.0.1, the real rm and unzip,
// real install scripts, the launcher Readiness starting the browser in
// readiness mode, and notifications on a private message bus.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <sodium.h>

#include "shared/update_keys.h"
#include "shared/update_manifest.h"
#include "tests/e2e/update_rig.h"
#include "tests/support/slow_http_server.h"

namespace orv_test {
namespace {

// One FileDownloader of |url| into |path|.
std::string DownloadScenario(const std::string& url, const std::string& path) {
  Json::Value command(Json::objectValue);
  command["do"] = "download";
  command["url"] = url;
  command["path"] = path;
  return ToJson(command) + "\n";
}

std::string Line(const std::string& key, const Json::Value& value) {
  // Key order and spacing of the text do not matter, because InOrder parses it again before
  // comparing.
  Json::Value line(Json::objectValue);
  line[key] = value;
  return ToJson(line);
}

std::string TaskLine(const std::string& path, const std::vector<std::string>& args, int status) {
  Json::Value task(Json::objectValue);
  task["path"] = path;
  // Set to an array by hand, so that a task without arguments has [] here. An untouched value
  // would be null and match no transcript line.
  task["args"] = Json::Value(Json::arrayValue);
  for (const std::string& arg : args) task["args"].append(arg);
  task["status"] = status;
  // The same for each line made here, so a task that ended with another reason does not match,
  // even with the right status.
  task["reason"] = 1;
  return Line("task", task);
}

std::string AlertLine(const std::string& message, const std::string& informative,
                      const std::string& button) {
  Json::Value alert(Json::objectValue);
  alert["message"] = message;
  alert["informative"] = informative;
  alert["buttons"] = Json::Value(Json::arrayValue);
  alert["buttons"].append(button);
  return Line("alert", alert);
}

std::string Launch(const std::string& path) {
  // Holds no "error" key. A launch that failed carries one in the transcript and so does not match
  // this line, which makes a match mean that the program was started.
  Json::Value launch(Json::objectValue);
  launch["path"] = path;
  launch["args"] = Json::Value(Json::arrayValue);
  return Line("launch", launch);
}

std::string InnerLauncher(const UpdateRig& rig) {
  // The launcher inside the bundle, which a finished install starts. The notification tests expect
  // another one, in the folder beside the bundle.
  return rig.bundle() + "/Contents/Frameworks/Readiness.app/Contents/MacOS/Readiness";
}

const char kUnpackFailed[] = "Unzip failed, could not unpack the update.";

// The road of every refused archive: the error alert, no script, no launcher.
void ExpectUnpackRefused(const UpdateRig& rig, const HostRun& run) {
  // The alert's Quit ends the application; the unzip thread's last words
  // come before the run ends.
  EXPECT_TRUE(InOrder(
      run.lines,
      {AlertLine("Error", "Could not unpack the update", "Quit"), Line("terminate", true),
       LogLine("DEBUG", std::string("Exit called for: ") + kUnpackFailed), Line("exit", 0)}));
  // The marker would be there if the script had run at all, whatever its exit status. "launch"
  // lines come from the updater and "started" lines from the browser that the launcher starts, so
  // both are looked for.
  EXPECT_FALSE(Exists(rig.marker()));
  EXPECT_TRUE(run.With("launch").empty());
  EXPECT_TRUE(run.With("started").empty());
}

// Refused before unzip ran: no .Updates, no archive left behind, neither
// the download nor one written from it.
void ExpectNothingUnpacked(const UpdateRig& rig, const HostRun& run) {
  // An empty answer means that no unzip task is in the transcript. The folder check alone would
  // not show an unzip that ran and failed before writing.
  EXPECT_EQ(UnzippedArchive(run), "");
  EXPECT_FALSE(Exists(rig.unpackFolder()));
  for (const auto& entry : std::filesystem::directory_iterator(rig.temporaryFolder())) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 looks at the start of the name alone, so this refuses the download's
    // exact name and any name beginning with "orvrepack". Other files in the folder, such as the
    // rig's own .keep, are allowed.
    EXPECT_TRUE(name != "ORVPraxelonUpdater.zip" && name.rfind("orvrepack", 0) != 0) << name;
  }
}

std::string ReadAll(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so a test that expects an empty file
  // has to check with Exists as well.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sets the size that the local and central headers of the entry |name|
// give its content to |size|, as a lying archive does.
void LieAboutSize(const std::string& archive, const std::string& name, uint32_t size) {
  std::string bytes = ReadAll(archive);
  // Zip headers hold numbers with the lowest byte first: 1 << 20 is 0x00100000 and becomes the
  // bytes 00 00 10 00.
  const char sizeBytes[4] = {static_cast<char>(size), static_cast<char>(size >> 8),
                             static_cast<char>(size >> 16), static_cast<char>(size >> 24)};
  int patched = 0;
  // Looks at each place where the name occurs and changes it only where a header signature lies at
  // the right distance in front. The name may also occur in other bytes of the archive, and those
  // stay as they are.
  for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    // The local header's name starts 30 bytes after its signature, the
    // central one's 46; the size lies 22 and 24 bytes after them.
    if (at >= 30 && bytes.compare(at - 30, 4, "PK\x03\x04") == 0) {
      // Four bytes replace four, so no offset in the archive moves and the central directory still
      // points at the right entries. The position |at| stays valid for the next search too.
      bytes.replace(at - 30 + 22, 4, sizeBytes, 4);
      ++patched;
    } else if (at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0) {
      bytes.replace(at - 46 + 24, 4, sizeBytes, 4);
      ++patched;
    }
  }
  // One local and one central header. Another count means that the entry is missing or there
  // twice, and the archive would then not test what the caller wants.
  EXPECT_EQ(patched, 2) << name;
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(UpdateStandInTest, AWholeUpdateDownloadsUnpacksChecksInstallsAndStartsTheLauncher) {
  // The plain road from download to launcher, with the transcript checked for order first and the
  // files left on disk afterwards. The later tests each change one thing about this road.
  UpdateRig rig;
  // An install script ending with status 1 has succeeded.
  rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 1")));
  HostRun run = rig.Run(UpdateScenario(rig.Url()));
  EXPECT_EQ(run.status, 0) << run.errors;

  const std::string archive = rig.temporaryFolder() + "/ORVPraxelonUpdater.zip";
  // unzip gets the archive written anew from the checked entries, in a
  // folder of the updater's own beside the download; never the download.
  const std::string repacked = UnzippedArchive(run);
  EXPECT_EQ(repacked.rfind(rig.temporaryFolder() + "/orvrepack", 0), 0u) << repacked;
  EXPECT_EQ(repacked.substr(repacked.rfind('/')), "/ORVPraxelonUpdater.zip");
  const std::string script = rig.unpackFolder() + "/updaterFolder/orv_silent_install";
  // Lines not listed may lie between these, so this fixes the order alone: the old unpack folder
  // goes before unzip fills it, the script runs after unzip, and the launcher starts before the
  // application ends.
  EXPECT_TRUE(
      InOrder(run.lines,
              {
                  Line("main_window", "exitFullScreenModeWithOptions:"),
                  Line("presentation_options", 0),
                  Line("window_level", 0),
                  Line("progress_window", "makeKeyAndOrderFront:"),
                  Line("result", 3),
                  R"({"progress":{"amount":"100%","bar":1.0}})",
                  Line("progress_window", "orderOut:"),
                  Line("nslog", "Update has finished downloading. Showing dialog"),
                  AlertLine("Downloading Update", "Download completed.", "Quit and Install"),
                  Line("nslog", "Processing update"),
                  Line("nslog", "Removing .Updates folder if it exists"),
                  TaskLine("/bin/rm", {"-rf", rig.unpackFolder()}, 0),
                  Line("nslog", "Unzipping " + repacked + " to " + rig.unpackFolder()),
                  TaskLine("/usr/bin/unzip", {"-o", "-q", "-d", rig.unpackFolder(), repacked}, 0),
                  Line("nslog", "Task status = 1 (0)"),
                  TaskLine(script, {}, 1),
                  Line("nslog", "Task status = 1 (1)"),
                  Launch(InnerLauncher(rig)),
                  LogLine("DEBUG", "Exit called for: success, done."),
                  Line("terminate", true),
                  Line("exit", 0),
              }));
  EXPECT_TRUE(run.With("level", "ERROR").empty());
  // Progress climbs to the whole and never past it.
  std::vector<Json::Value> progress = run.With("progress");
  ASSERT_FALSE(progress.empty());
  for (const Json::Value& line : progress) EXPECT_LE(line["progress"]["bar"].asDouble(), 1.0);
  // The single alert is the dialog after the download, so no error was shown to the user.
  EXPECT_TRUE(run.With("alert").size() == 1);
  EXPECT_TRUE(Exists(rig.marker()));
  // Neither the download nor the archives are kept.
  EXPECT_FALSE(Exists(archive));
  // Cutting the path at its last slash gives the orvrepack folder, so this checks that the folder
  // is gone along with the archive in it.
  EXPECT_FALSE(Exists(repacked.substr(0, repacked.rfind('/'))));
  // The launcher started the browser in readiness mode.
  EXPECT_EQ(run.With("started"),
            std::vector<Json::Value>{
                ParseJson(R"({"started":["--orv-readiness","--enable-logging=stderr","--v=1"]})")});
}

// Each archive is made from a rig of its own, because the keys, the marker and the unpack folder
// belong to the rig. The scripts inside would write the marker, so a missing marker shows that
// none of them ran.
TEST(UpdateStandInTest, ArchivesThatAreNotExactlyThePublishersNeverRunTheirScript) {
  struct Case {
    const char* name;
    std::function<std::string(UpdateRig&)> make;  // answers the archive's path
  };
  const Case cases[] = {
      {"tampered",
       [](UpdateRig& rig) {
         // Unpacks a properly signed archive, changes the script and zips the folder again. The
         // manifest and its signature are carried over untouched, so the script's bytes are all
         // that no longer fits.
         const std::string archive = rig.SignedArchive(rig.MarkingScript("exit 0"));
         const std::string folder = rig.scratch() + "/tampered";
         EXPECT_EQ(Unzip(archive, folder).status, 0);
         // The added line stands after "exit 0" and would never be reached. The script would do
         // the same as before, which shows that its content is compared and not its effect.
         WriteFile(folder + "/updaterFolder/orv_silent_install",
                   "#!/bin/sh\n" + rig.MarkingScript("exit 0") + "echo more\n", 0755);
         const std::string out = rig.scratch() + "/tampered.zip";
         EXPECT_EQ(RunZip(folder, {"-q", "-r", out, "."}).status, 0);
         return out;
       }},
      {"unsigned",
       [](UpdateRig& rig) {
         // UpdateFolder makes the files but does not pack them, so this archive has neither a
         // manifest nor a signature.
         const std::string folder = rig.UpdateFolder("unsigned", rig.MarkingScript("exit 0"));
         const std::string out = rig.scratch() + "/unsigned.zip";
         EXPECT_EQ(RunZip(folder, {"-q", "-r", out, "updaterFolder"}).status, 0);
         return out;
       }},
      {"wrongly signed",
       [](UpdateRig& rig) {
         KeyFiles other = MakeKeys(rig.scratch(), "other");
         return rig.SignedArchive(rig.MarkingScript("exit 0"), other.secret);
       }},
      {"extra file",
       [](UpdateRig& rig) {
         // zip adds the file to the finished archive and leaves the signed entries as they were.
         // What is wrong is the one entry that the manifest does not list.
         const std::string archive = rig.SignedArchive(rig.MarkingScript("exit 0"));
         WriteFile(rig.scratch() + "/extra/updaterFolder/extra.txt", "more");
         EXPECT_EQ(
             RunZip(rig.scratch() + "/extra", {"-q", archive, "updaterFolder/extra.txt"}).status,
             0);
         return archive;
       }},
      {"../ entries",
       [](UpdateRig& rig) {
         const std::string archive = rig.SignedArchive(rig.MarkingScript("exit 0"));
         WriteFile(rig.scratch() + "/up/outside.txt", "escaped");
         // Makes the inner folder exist. zip then runs inside it, so that the stored name starts
         // with "../"; unpacked into .Updates, the file would land beside the bundle as
         // outside.txt.
         WriteFile(rig.scratch() + "/up/inner/.keep", "");
         EXPECT_EQ(RunZip(rig.scratch() + "/up/inner", {"-q", archive, "../outside.txt"}).status,
                   0);
         return archive;
       }},
      {"a link, then a file through it (unzip refuses: status 2)",
       [](UpdateRig& rig) {
         const std::string archive = rig.SignedArchive(rig.MarkingScript("exit 0"));
         // Two stages are needed, since one folder cannot hold "escape" both as a link and as a
         // folder with a file in it.
         const std::string links = rig.scratch() + "/links";
         WriteFile(links + "/with-link/.keep", "");
         EXPECT_EQ(symlink(rig.folder().c_str(), (links + "/with-link/escape").c_str()), 0);
         // With -y zip stores the link itself and not what it points to. It leads to the folder
         // that holds the bundle, so the file added next would be written there through the link.
         EXPECT_EQ(RunZip(links + "/with-link", {"-q", "-y", archive, "escape"}).status, 0);
         WriteFile(links + "/with-file/escape/outside.txt", "escaped");
         EXPECT_EQ(RunZip(links + "/with-file", {"-q", archive, "escape/outside.txt"}).status, 0);
         return archive;
       }},
      {"not an archive (unzip status 9)",
       [](UpdateRig& rig) {
         // Plain text without any zip structure, so this has to fail while the archive is being
         // read, before there is a manifest to check.
         WriteFile(rig.scratch() + "/garbage.zip", "this is no zip file");
         return rig.scratch() + "/garbage.zip";
       }},
      {"a listed file whose entry inflates far past its listed size (a zip bomb)",
       [](UpdateRig& rig) {
         const std::string archive = rig.SignedArchive(rig.MarkingScript("exit 0"));
         const std::string stage = rig.scratch() + "/bomb";
         WriteFile(stage + "/updaterFolder/payload.bin", "");
         // Grows the empty file to 256 MiB of zeros without writing them. Zeros shrink to very
         // little, so the archive stays small enough to serve.
         truncate((stage + "/updaterFolder/payload.bin").c_str(), 256 << 20);
         // An entry of this name is in the archive already, and zip replaces it rather than adding
         // a second one. That is why LieAboutSize finds exactly two headers.
         EXPECT_EQ(RunZip(stage, {"-q", archive, "updaterFolder/payload.bin"}).status, 0);
         // 1 << 20 is the size that UpdateFolder gave the payload and the manifest lists. The
         // headers therefore agree with the manifest, and the excess shows up only while the entry
         // is inflated.
         LieAboutSize(archive, "updaterFolder/payload.bin", 1 << 20);
         return archive;
       }},
      {"an encrypted entry (unzip would ask for its password)",
       [](UpdateRig& rig) {
         const std::string archive = rig.SignedArchive(rig.MarkingScript("exit 0"));
         // The script has the same text as the signed one, so its encryption is the one difference
         // once zip has replaced the entry.
         const std::string stage = rig.UpdateFolder("encrypted", rig.MarkingScript("exit 0"));
         EXPECT_EQ(
             RunZip(stage, {"-q", "-P", "secret", archive, "updaterFolder/orv_silent_install"})
                 .status,
             0);
         return archive;
       }},
      {"a folder entry on no listed path",
       [](UpdateRig& rig) {
         const std::string archive = rig.SignedArchive(rig.MarkingScript("exit 0"));
         // An empty folder, so the archive gains a folder entry and no file. No listed file lies
         // below it, unlike updaterFolder/ itself, which is on the way to the script.
         std::filesystem::create_directories(rig.scratch() + "/folder/updaterFolder/other");
         EXPECT_EQ(
             RunZip(rig.scratch() + "/folder", {"-q", archive, "updaterFolder/other/"}).status, 0);
         return archive;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    rig.Serve(c.make(rig));
    HostRun run = rig.Run(UpdateScenario(rig.Url()));
    EXPECT_EQ(run.status, 0) << run.errors;
    ExpectUnpackRefused(rig, run);
    // One such line anywhere in the log is enough. It separates these refusals from the ones with
    // an invalid manifest or a full disk, which show the same alert.
    bool refusedLine = false;
    for (const Json::Value& line : run.With("log"))
      refusedLine |= line["log"].asString().rfind("The update is not the publisher's: ", 0) == 0;
    EXPECT_TRUE(refusedLine);
    // Refused before unzip ran: nothing unpacked, nothing beside the bundle.
    ExpectNothingUnpacked(rig, run);
    // Where both the "../" entry and the file behind the link would have landed.
    EXPECT_FALSE(Exists(rig.folder() + "/outside.txt"));
  }
}

// An archive of a folder holding the rig's marking script and |files|, and
// of |apart| (each zipped from a folder of its own, so that one may lie
// where another file's folder is), with a manifest listing them all that
// the publisher's key signed by hand: orv-sign refuses what it lists.
std::string HandSignedArchive(UpdateRig& rig, const std::string& name,
                              const std::map<std::string, std::string>& files,
                              const std::map<std::string, std::string>& apart = {}) {
  const std::string script = rig.MarkingScript("exit 0");
  const std::string folder = MakeUpdateFolder(rig.scratch() + "/" + name, script, files);
  // The manifest has to list the files added later as well, or the archive would be refused for
  // unlisted files before the names themselves are judged.
  std::map<std::string, std::string> listed = files;
  listed.insert(apart.begin(), apart.end());
  // MarkingScript gives the body without its first line, so the interpreter line is put in front
  // here to list the script's whole text.
  listed["updaterFolder/orv_silent_install"] = "#!/bin/sh\n" + script;
  std::vector<orv::ManifestEntry> entries;
  for (const auto& file : listed) {
    orv::ManifestEntry entry;
    entry.path = file.first;
    entry.size = file.second.size();
    // Of the listed files, the install script alone is marked executable.
    entry.executable = file.first == orv::kInstallScriptPath;
    crypto_hash_sha256(entry.sha256.data(),
                       reinterpret_cast<const unsigned char*>(file.second.data()),
                       file.second.size());
    entries.push_back(entry);
  }
  // Made for the running version, which counts as not older, so the version gives no reason to
  // refuse the archive.
  const std::string manifest = orv::FormatManifest(kRunningVersion, entries);
  orv::PublisherSecretKey key;
  EXPECT_TRUE(orv::ReadPublisherSecretKeyFile(rig.keys().secret, &key).ok());
  std::string signature;
  // The signature covers exactly the text written as the manifest below. Formatting the manifest a
  // second time or changing it in between could break the match.
  EXPECT_TRUE(orv::SignatureText(manifest, key, &signature).ok());
  WriteFile(folder + "/" + orv::kManifestFileName, manifest);
  WriteFile(folder + "/" + orv::kSignatureFileName, signature);
  const std::string archive = rig.scratch() + "/" + name + ".zip";
  // Zips the folder with the manifest and signature in it, so both must have been written by now.
  // The files of |apart| are added to this archive afterwards.
  EXPECT_EQ(RunZip(folder, {"-q", "-r", archive, "."}).status, 0);
  int number = 0;
  for (const auto& file : apart) {
    // A numbered folder for each file, such as hand-signed-apart1. A disk cannot hold
    // updaterFolder/d as a file next to updaterFolder/d/f, but an archive takes both entries when
    // they are added separately.
    const std::string own = rig.scratch() + "/" + name + "-apart" + std::to_string(++number);
    std::filesystem::create_directories(
        std::filesystem::path(own + "/" + file.first).parent_path());
    WriteFile(own + "/" + file.first, file.second);
    EXPECT_EQ(RunZip(own, {"-q", archive, file.first}).status, 0);
  }
  return archive;
}

// Signed, but what unzip would write elsewhere than the check looked, or
// cannot write at all (a file where a folder is), or deeper than the check
// and the after-unpack check agree on, is refused before unzip runs, with
// the reason rather than a publisher mismatch.
TEST(UpdateStandInTest, SignedNamesUnzipWouldChangeAndDeepFoldersAreRefusedBeforeUnzip) {
  std::string deep = "updaterFolder";
  // Gives updaterFolder/d1/d2 and so on to d70. With updaterFolder that makes 71 folders above the
  // file, past the limit of 64 that the expected message names.
  for (int i = 1; i <= 70; ++i) deep += "/d" + std::to_string(i);
  // |reason| is text that the one error has to contain, either the whole complaint or its telling
  // part. |apart| holds files that cannot share a folder on disk with those of |files|.
  const struct {
    const char* name;
    std::map<std::string, std::string> files;
    std::string reason;
    std::map<std::string, std::string> apart;
  } cases[] = {
      {"a VMS version",
       {{"updaterFolder/notes;1", "notes"}},
       "\"updaterFolder/notes;1\": unzip would write it as \"updaterFolder/notes\"",
       {}},
      {"a bare ;", {{"updaterFolder/notes;", "notes"}}, "unzip would write it as", {}},
      {"a padded VMS version",
       {{"updaterFolder/notes;0001", "notes"}},
       "unzip would write it as",
       {}},
      {"a 0xff byte",
       {{"updaterFolder/h\xff", "h"}},
       "unzip would write it as \"updaterFolder/h\"",
       {}},
      {"a name whose bytes unzip would write over another's",
       {{"updaterFolder/x", "x"}, {"updaterFolder/x;1", "x;1"}},
       "\"updaterFolder/x;1\": unzip would write it as \"updaterFolder/x\"",
       {}},
      {"a file where another file's folder is",
       {{"updaterFolder/d/f", "f"}},
       "\"updaterFolder/d\" is both a file and a folder",
       {{"updaterFolder/d", "d"}}},
      {"the manifest's name as a folder",
       {},
       "\"update.manifest\" is both a file and a folder",
       {{"update.manifest/f", "f"}}},
      {"folders nested too deeply",
       {{deep + "/f", "deep"}},
       "\"" + deep + "/f\" is nested too deeply: in more than 64 folders",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    rig.Serve(HandSignedArchive(rig, "hand-signed", c.files, c.apart));
    HostRun run = rig.Run(UpdateScenario(rig.Url()));
    EXPECT_EQ(run.status, 0) << run.errors;
    ExpectUnpackRefused(rig, run);
    ExpectNothingUnpacked(rig, run);
    std::vector<std::string> errors;
    for (const Json::Value& line : run.With("level", "ERROR")) {
      errors.push_back(line["log"].asString());
    }
    // Stops here on another count, because the next lines read the first element. One error also
    // means that the refusal was not followed by a second complaint.
    ASSERT_EQ(errors.size(), 1u);
    // The fixed beginning says that the manifest is at fault. A signature or content mismatch is
    // worded "The update is not the publisher's: " and would fail here.
    EXPECT_EQ(errors[0].rfind("Could not unpack the update: the update's manifest is invalid: ", 0),
              0u)
        << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
  }
}

// A small file system of its own mounted at |path| while it lives.
class SmallFileSystem {
 public:
  // Mounting hides whatever the folder held before. When mount fails, the object still exists with
  // mounted() false and its message in error(), so that the test can skip itself.
  SmallFileSystem(const std::string& path, const std::string& size) : path_(path) {
    std::string out;
    mounted_ =
        RunProgram("/bin/mount", {"-t", "tmpfs", "-o", "mode=0700,size=" + size, "tmpfs", path},
                   &out, &error_) == 0;
  }
  ~SmallFileSystem() {
    std::string out, err;
    // A mount that failed must not be undone, since umount could then hit something else or report
    // an error of its own.
    if (mounted_) {
      EXPECT_EQ(RunProgram("/bin/umount", {path_}, &out, &err), 0) << err;
    }
  }
  // A copy would unmount the same folder a second time.
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  bool mounted_ = false;
};

// A temporary folder with room for the download but not for the archive
// written from it: the failure is said as it is, not as a publisher
// mismatch.
TEST(UpdateStandInTest, NoSpaceForTheCheckedArchiveIsNotCalledAPublisherMismatch) {
  REQUIRE_ROOT();
  UpdateRig rig;
  rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
  // 1600k is 1638400 bytes. The payload of 1048576 bytes does not compress, so one archive fits,
  // but the download and a second copy need over 2097152. Declared after the rig, so it is
  // unmounted before the rig is destroyed.
  SmallFileSystem small(rig.temporaryFolder(), "1600k");
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system: " << small.error();
  HostRun run = rig.Run(UpdateScenario(rig.Url()));
  EXPECT_EQ(run.status, 0) << run.errors;
  ExpectUnpackRefused(rig, run);
  ExpectNothingUnpacked(rig, run);
  std::vector<Json::Value> errors = run.With("level", "ERROR");
  // A full disk is reported once, with the operation that failed in front and the system's own
  // words behind. The two checks below look for both parts.
  ASSERT_EQ(errors.size(), 1u);
  const std::string error = errors[0]["log"].asString();
  EXPECT_EQ(error.rfind("Could not unpack the update: cannot write the archive ", 0), 0u) << error;
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}

TEST(UpdateStandInTest, TheScriptsFailureEndsTheUpdate) {
  struct Case {
    const char* exitLine;
    // "exit 1" also counts as success and is covered by the test of the whole update. Here status
    // 2 and an end by signal are the failures, and $$ makes the script's shell kill itself.
    bool succeeds;
  } cases[] = {{"exit 0", true}, {"exit 2", false}, {"kill -KILL $$", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitLine);
    UpdateRig rig;
    rig.Serve(rig.SignedArchive(rig.MarkingScript(c.exitLine)));
    HostRun run = rig.Run(UpdateScenario(rig.Url()));
    EXPECT_EQ(run.status, 0) << run.errors;
    // The marker is written before the exit line runs, so it is there in each case. It shows that
    // the script did start and that its end decides what follows.
    EXPECT_TRUE(Exists(rig.marker()));
    if (c.succeeds) {
      EXPECT_TRUE(InOrder(run.lines, {Launch(InnerLauncher(rig)),
                                      LogLine("DEBUG", "Exit called for: success, done."),
                                      Line("terminate", true)}));
    } else {
      EXPECT_TRUE(InOrder(
          run.lines,
          {AlertLine("Error", "Could not complete the update", "Quit"), Line("terminate", true),
           LogLine("DEBUG", "Exit called for: update script execution failed"), Line("exit", 0)}));
      // After a failed script the browser must not be started again, so the launcher stays out of
      // it.
      EXPECT_TRUE(run.With("launch").empty());
    }
  }
}

TEST(UpdateStandInTest, ALauncherPathWithoutAProgramIsLoggedAndTheApplicationStillEnds) {
  UpdateRig rig(/*withLauncher=*/false);
  rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
  HostRun run = rig.Run(UpdateScenario(rig.Url()));
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<Json::Value> launches = run.With("launch");
  // Compared by its parts and not with Launch, because a launch that failed has an "error" next to
  // its path and arguments.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0]["launch"]["path"], InnerLauncher(rig));
  const std::string error = launches[0]["launch"]["error"].asString();
  EXPECT_NE(error.find(InnerLauncher(rig)), std::string::npos) << error;
  // The same error text is logged next, and the update still ends as a success, because the script
  // had already done its work.
  EXPECT_TRUE(
      InOrder(run.lines, {Line("nslog", error), LogLine("DEBUG", "Exit called for: success, done."),
                          Line("terminate", true), Line("exit", 0)}));
}

TEST(UpdateStandInTest, AFailedDownloadIsOnlyLoggedAndTheApplicationGoesOn) {
  UpdateRig rig;
  HostRun run = rig.Run(UpdateScenario(rig.MissingUrl()));
  EXPECT_EQ(run.status, 0) << run.errors;
  // "done" follows the failure here, while a completed update goes on to "terminate" instead. The
  // scenario was therefore carried on to its end.
  EXPECT_TRUE(
      InOrder(run.lines, {Line("progress_window", "makeKeyAndOrderFront:"), Line("result", 3),
                          LogLine("ERROR", "Error downloading update: " + rig.MissingUrl()),
                          Line("done", 1), Line("exit", 0)}));
  // Checked in a list of its own, which ties the downloader's message to the updater's but not to
  // the window lines above.
  EXPECT_TRUE(InOrder(
      run.lines,
      {R"({"log":"Got CURL Error on file download: HTTP response code said error","level":"ERROR","logger":"com.orv.sb.FileDownloader"})",
       LogLine("ERROR", "Error downloading update: " + rig.MissingUrl())}));
  EXPECT_TRUE(run.With("alert").empty());
  EXPECT_TRUE(run.With("terminate").empty());
  // The progress window is not taken away on this road, unlike after a download that completes.
  EXPECT_TRUE(run.With("progress_window", "orderOut:").empty());
}

// A line of the downloader's log.
std::string DownloaderLine(const std::string& text) {
  // Like LogLine, but with the downloader's logger and the level fixed to ERROR.
  Json::Value line(Json::objectValue);
  line["log"] = text;
  line["level"] = "ERROR";
  line["logger"] = "com.orv.sb.FileDownloader";
  return ToJson(line);
}

// Downloads that would not end give up by the limits (shortened for the
// test): a server that sends nothing, one that drips two bytes a second, a
// body without end, and an archive whose Content-Length is above the size
// limit, which is refused before any of it is written. Each takes the
// failed-download road; the update is no longer busy, and a later one, with
// the size limit back at its default, installs.
TEST(UpdateStandInTest, DownloadsThatWouldNotEndGiveUpAndALaterUpdateInstalls) {
  UpdateRig rig;
  rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
  // One server for each way of not ending, so that the count of connections checked at the end
  // belongs to one update each.
  SlowHttpServer silent(SlowHttpServer::kSilent), dripping(SlowHttpServer::kDripping),
      endless(SlowHttpServer::kEndless);
  const std::string silentUrl = silent.Url("/update.zip"),
                    drippingUrl = dripping.Url("/update.zip"),
                    endlessUrl = endless.Url("/update.zip");
  const std::string file = rig.scratch() + "/fetched.zip";
  // Left without its closing brace: the first use adds max_bytes and closes it, the second closes
  // it at once and so names no size limit.
  const std::string limits = R"({"do":"download_limits","connect_ms":2000,"low_speed_seconds":1)";
  // Eight commands, and "done" counts them: the limits are 1, the plain download 2, the four
  // failing updates 3 to 6, the second limits 7. The eighth installs and ends the application.
  HostRun run = rig.Run(limits +
                        R"(,"max_bytes":65536})"
                        "\n" +
                        DownloadScenario(rig.Url(), file) + UpdateScenario(silentUrl) +
                        UpdateScenario(drippingUrl) + UpdateScenario(endlessUrl) +
                        UpdateScenario(rig.Url()) + limits + "}\n" + UpdateScenario(rig.Url()));
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string timeout =
      DownloaderLine("Got CURL Error on file download: Timeout was reached");
  // What a known length gives: the rig's archive holds 1 MiB that does not compress, far above
  // 65536 bytes. The endless body fails with another message, once too much of it has arrived.
  const std::string tooLarge =
      DownloaderLine("Got CURL Error on file download: Maximum file size exceeded");
  const auto failed = [](const std::string& url) {
    return LogLine("ERROR", "Error downloading update: " + url);
  };
  // Each failure comes before its own "done", so no update is still running when the next command
  // starts.
  EXPECT_TRUE(InOrder(
      run.lines,
      {tooLarge,
       Line("result", false),
       Line("done", 2),
       timeout,
       failed(silentUrl),
       Line("done", 3),
       timeout,
       failed(drippingUrl),
       Line("done", 4),
       DownloaderLine("The download is larger than 65536 bytes; stopping it"),
       DownloaderLine(
           "Got CURL Error on file download: Failed writing received data to disk/application"),
       failed(endlessUrl),
       Line("done", 5),
       tooLarge,
       failed(rig.Url()),
       Line("done", 6),
       Line("done", 7),
       Line("result", 3),
       Launch(InnerLauncher(rig)),
       LogLine("DEBUG", "Exit called for: success, done.")}));
  // The refused download leaves its file behind, but empty: no byte of the body was written.
  // ReadAll alone could not tell that from a missing file.
  EXPECT_TRUE(Exists(file));
  EXPECT_EQ(ReadAll(file), "");
  // One connection each, so a download that gave up was not tried again.
  for (const SlowHttpServer* server : {&silent, &dripping, &endless})
    EXPECT_EQ(server->accepted(), 1);
  EXPECT_TRUE(run.With("level", "WARN").empty()) << "no update refused as already running";
  EXPECT_EQ(run.With("alert").size(), 1u) << "only the last download completed";
  EXPECT_TRUE(Exists(rig.marker()));
}

// With SIGCHLD ignored no tool's exit status can be learned: unzip's lost
// status is a failure, so the script (which would fail) never runs and
// nothing is reported installed.
TEST(UpdateStandInTest, ToolsWhoseExitStatusIsLostFailTheUpdate) {
  UpdateRig rig;
  rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 2")));
  rig.IgnoreChildEnds();
  HostRun run = rig.Run(UpdateScenario(rig.Url()));
  EXPECT_EQ(run.status, 0) << run.errors;
  ExpectUnpackRefused(rig, run);
  // The first tool, rm, already ends with status 255: what a task whose end
  // was seen but not learned reports. Taken for a failure, it stops the
  // update before anything is unpacked.
  EXPECT_TRUE(InOrder(run.lines, {TaskLine("/bin/rm", {"-rf", rig.unpackFolder()}, 255)}));
}

// Runs an updater that waits for notifications and posts |posts| once it
// listens; the last one is expected to end the application.
HostRun RunWithNotifications(
    const UpdateRig& rig,
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>>& posts) {
  // The 30 seconds are an upper limit: the last notification should end the application sooner. If
  // none does, the run still comes to an end by itself.
  return rig.Run("{\"do\":\"updater\"}\n{\"do\":\"run\",\"seconds\":30}\n",
                 [&](const Json::Value& line) {
                   // The first command is done, so the updater exists and listens. A signal on the
                   // bus is not kept for later listeners, and one posted before this line could be
                   // lost.
                   if (line != ParseJson(R"({"done":1})")) return;
                   for (const auto& post : posts)
                     EXPECT_EQ(PostNotification(post.first, post.second), 0);
                 });
}

// Each case posts three notifications: the end for another bundle, a start for this bundle, then
// the end for this bundle. The third must be the one that acts.
TEST(UpdateStandInTest, OnlyTheEndNotificationsForThisVeryBundleAct) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> extra;
    std::function<std::string(const UpdateRig&)> expected;  // the line that shows the action
  };
  const Case cases[] = {
      {"ORV_TESSARY_UPDATE_COMPLETE",
       {},
       [](const UpdateRig& rig) {
         return Launch(rig.folder() + "/Readiness.app/Contents/MacOS/Readiness");
       }},
      {"ORV_TESSARY_UPDATE_FAILED",
       {{"terminationReason", "disk 100% full %@"}},
       [](const UpdateRig&) {
         // The percent signs and the "%@" come out exactly as they were sent, so the reason is
         // shown as text and not used as a format.
         return AlertLine("Error", "Update failed because disk 100% full %@", "Quit");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    // Stands for what an earlier unpack left behind. Both end notifications are expected to remove
    // it, which is checked at the end of the loop.
    WriteFile(rig.unpackFolder() + "/updaterFolder/left.txt", "left");
    // The launcher beside the bundle says that it ran.
    WriteFile(rig.folder() + "/Readiness.app/Contents/MacOS/Readiness",
              "#!/bin/sh\necho '{\"beside_launcher\":true}'\n", 0755);
    std::string offByOne = rig.bundle();
    // Turns "ORVTessary.app" into "ORVTessary.apP": the same length and different in the case of
    // the last letter alone. A comparison of the beginning, or one that ignores case, would take
    // it for this bundle.
    offByOne.back() = 'P';
    std::map<std::string, std::string> thisBundle = c.extra, otherBundle = c.extra;
    thisBundle["ORVTessary_app_path"] = rig.bundle();
    otherBundle["ORVTessary_app_path"] = offByOne;
    HostRun run = RunWithNotifications(
        rig, {{c.name, otherBundle},
              {"ORV_TESSARY_STARTING_UPDATE", {{"ORVTessary_app_path", rig.bundle()}}},
              {c.name, thisBundle}});
    EXPECT_EQ(run.status, 0) << run.errors;
    std::vector<Json::Value> notifications = run.With("notification");
    // All three were received, so the silence after the first two is a decision and not a lost
    // message. The lines below also need the third element.
    ASSERT_EQ(notifications.size(), 3u);
    // The first two change nothing: the third is the one that acts.
    EXPECT_TRUE(InOrder(run.lines, {ToJson(notifications[2]), c.expected(rig),
                                    Line("terminate", true), Line("exit", 0)}));
    // Walks up to the notification that acts and demands that nothing was launched or shown before
    // it. InOrder could not show this, since it skips lines it does not expect.
    for (size_t i = 0; i + 1 < run.lines.size(); ++i) {
      if (run.lines[i] == notifications[2]) break;
      EXPECT_FALSE(run.lines[i].isMember("launch") || run.lines[i].isMember("alert"))
          << ToJson(run.lines[i]);
    }
    EXPECT_FALSE(Exists(rig.unpackFolder() + "/updaterFolder"));
    // The launcher prints this line when it really runs, so it appears once after a completed
    // update and not at all after a failed one. The name is made a std::string, so that text is
    // compared and not pointers.
    EXPECT_EQ(run.With("beside_launcher").size(),
              c.name == std::string("ORV_TESSARY_UPDATE_COMPLETE") ? 1u : 0u);
  }
}

TEST(UpdateStandInTest, DownloadsGoThroughTheProxyThatTheConfigurationNames) {
  UpdateRig rig;
  rig.Serve(rig.SignedArchive("exit 0\n"));
  // The same command is used before and after the configuration changes, so the proxy is the one
  // thing that can make the second download fail.
  const std::string download = DownloadScenario(rig.Url(), rig.scratch() + "/fetched.zip");
  // Nothing listens at port 1, so the download fails only when it goes there.
  HostRun run =
      rig.Run(download +
              R"({"do":"config","text":"{\"config\":{\"httpsProxy\":\"http://127.0.0.1:1\"}}"})" +
              "\n" + download);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(InOrder(run.lines, {Line("result", true), Line("done", 1), Line("result", true),
                                  Line("done", 2), Line("result", false), Line("done", 3)}));
  std::vector<Json::Value> errors = run.With("level", "ERROR");
  // One error for two downloads, so the first went through cleanly. The text after the prefix is
  // left open, because the reason for the failure does not matter here.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["log"].asString().rfind("Got CURL Error on file download: ", 0), 0u);
}

TEST(UpdateStandInTest, PasswordsOfUrlsAreHiddenInTheLog) {
  // User info as written in the URLs: a user name that holds '@', and a
  // password that starts with a blank.
  const struct {
    const char* update;
    const char* proxy;
    const char* proxy_shown;
  } cases[] = {
      {"updater:update-pw", "proxy-user:proxy-pw", "proxy-user:***"},
      {"up@127.0.0.1:update-pw", "john@127.0.0.1: proxy-pw", "john@127.0.0.1:***"},
  };
  for (const auto& c : cases) {
    UpdateRig rig;
    // A path that answers 404, because the full URL is logged when a download fails.
    std::string url = rig.MissingUrl();
    url.insert(url.find("//") + 2, std::string(c.update) + "@");
    const std::string proxy = std::string("http://") + c.proxy + "@127.0.0.1:1";
    // The proxy refuses the connection: the download fails as at a server.
    HostRun run = rig.Run(R"({"do":"config","text":"{\"config\":{\"httpsProxy\":\")" + proxy +
                          R"(\"}}"})"
                          "\n" +
                          UpdateScenario(url));
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string shown = url;
    // Nine is the length of "update-pw". The user name stays visible, and in the second case it
    // keeps its own '@'.
    shown.replace(shown.find("update-pw"), 9, "***");
    // The last error is the updater's. The downloader logs its own before it.
    EXPECT_EQ(run.With("level", "ERROR").back(),
              ParseJson(LogLine("ERROR", "Error downloading update: " + shown)));
    // The configuration's lines go to CEF's log, on stderr here.
    const std::string proxy_shown = std::string("http://") + c.proxy_shown + "@127.0.0.1:1";
    EXPECT_NE(run.errors.find("Setting config httpsProxy to " + proxy_shown + "\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(R"(Applying configuration: {"config":{"httpsProxy":")" + proxy_shown),
              std::string::npos);
    // Each password in the table ends in "-pw" and no user name holds it, so this one search finds
    // any of them, even cut off at the front.
    for (const Json::Value& line : run.lines)
      EXPECT_EQ(ToJson(line).find("-pw"), std::string::npos) << ToJson(line);
    EXPECT_EQ(run.errors.find("-pw"), std::string::npos) << run.errors;
  }
}

TEST(UpdateStandInTest, APublisherKeyFileThatCannotBeReadStopsTheStart) {
  UpdateRig rig;
  WriteFile(rig.scratch() + "/bad.pub", "not a key\n");
  std::string out, err;
  // Started directly and not through Run, which would pass the rig's valid key. The program must
  // stop with status 2 before it prints any transcript, and say why on stderr.
  EXPECT_EQ(
      RunProgram(StandInPath(), {"--publisher-key", rig.scratch() + "/bad.pub", "-"}, &out, &err),
      2);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("ORVTessary: "), std::string::npos) << err;
}

// An archive signed with the rig's key whose install script and folder
// entry are re-zipped with mode 0777 (the signature still holds: it covers
// content, not modes).
std::string OpenModesArchive(UpdateRig& rig, const std::string& scriptBody) {
  const std::string archive = rig.SignedArchive(scriptBody);
  // Made a second time with the same script. The bytes are equal to the signed ones, so only the
  // modes differ.
  const std::string stage = rig.UpdateFolder("open-modes", scriptBody);
  // Set with chmod, because the umask would have taken bits away when the files were created.
  chmod((stage + "/updaterFolder").c_str(), 0777);
  chmod((stage + "/updaterFolder/orv_silent_install").c_str(), 0777);
  // zip replaces the two entries that are already there. The payload, the manifest and the
  // signature stay as they were packed.
  EXPECT_EQ(
      RunZip(stage, {"-q", archive, "updaterFolder/", "updaterFolder/orv_silent_install"}).status,
      0);
  return archive;
}

TEST(UpdateStandInTest, TheUnpackedUpdateHasTheUpdatersModesNotTheArchives) {
  UpdateRig rig;
  rig.Serve(OpenModesArchive(rig, rig.MarkingScript("exit 0")));
  // With no mask, a mode of 0777 from the archive would arrive in full. Narrow modes below are
  // then the updater's doing and not the environment's.
  const mode_t umask_before = umask(0);  // the stand-in inherits it
  HostRun run = rig.Run(UpdateScenario(rig.Url()));
  // Put back at once, since the umask belongs to the whole test process and would affect the files
  // of later tests.
  umask(umask_before);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(Exists(rig.marker()));
  struct stat info;
  ASSERT_EQ(lstat(rig.unpackFolder().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask 07777 keeps the setuid, setgid and sticky bits in the comparison too.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());
  const std::map<std::string, unsigned> expected = {
      {"updaterFolder", 0700},
      {"updaterFolder/orv_silent_install", 0700},
      {"updaterFolder/payload.bin", 0600},
      {"update.manifest", 0600},
      {"update.manifest.sig", 0600},
  };
  std::map<std::string, unsigned> modes;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(rig.unpackFolder())) {
    ASSERT_EQ(lstat(entry.path().c_str(), &info), 0);
    modes[entry.path().lexically_relative(rig.unpackFolder()).string()] = info.st_mode & 07777;
  }
  // Compares the whole tree at once, so a missing or an additional file fails the test just as a
  // wrong mode does.
  EXPECT_EQ(modes, expected);
}

TEST(UpdateStandInTest, AnotherUserCannotWriteTheScriptBetweenCheckAndRun) {
  REQUIRE_ROOT();
  UpdateRig rig;
  // Every folder up to the bundle's may be entered by the other user.
  chmod(rig.scratch().c_str(), 0755);
  // Shared as /tmp is, so the other user can reach the unpack folder, and its own modes are what
  // has to keep him out.
  chmod(rig.folder().c_str(), 01777);
  // The script, run once checked, has the other user try to change it and
  // to add a file beside it; each success is marked.
  const std::string other = "setpriv --reuid=" + std::to_string(kOtherUser) +
                            " --regid=" + std::to_string(kOtherUser) + " --clear-groups ";
  const std::string marks = rig.marker();
  rig.Serve(OpenModesArchive(
      rig, rig.MarkingScript(other +
                             "sh -c 'echo hijacked >> \"$0\"' \"$0\" 2>/dev/null && "
                             "echo 'script written' >> '" +
                             marks + "'\n" + other +
                             "sh -c ': > \"$0\"' \"${0%/*}/planted\" 2>/dev/null && "
                             "echo 'folder written' >> '" +
                             marks + "'\n" + "exit 0")));
  HostRun run = rig.Run(UpdateScenario(rig.Url()));
  EXPECT_EQ(run.status, 0) << run.errors;
  // Exactly the first line: either attempt, had it worked, would have added a line of its own.
  EXPECT_EQ(ReadAll(rig.marker()), "ran\n");
  EXPECT_TRUE(InOrder(run.lines, {LogLine("DEBUG", "Exit called for: success, done.")}));
}

TEST(UpdateStandInTest, AnArchivePlantedInASharedTemporaryFolderIsNeverUnpacked) {
  REQUIRE_ROOT();
  UpdateRig rig;
  rig.RunAs(kVictim);
  // TMPDIR is shared, as /tmp: another user got the archive's name first,
  // with an older update the publisher once signed.
  const std::string shared = rig.scratch() + "/shared";
  std::filesystem::create_directory(shared);
  // In a sticky folder a user cannot remove or rename a file that belongs to someone else, so the
  // name stays taken for the one who runs the update.
  chmod(shared.c_str(), 01777);
  const std::string planted = shared + "/ORVPraxelonUpdater.zip";
  // Carries the rig's valid signature and a version equal to the running one, so neither check
  // would refuse it. If it were unpacked, the marker would read "old".
  std::filesystem::copy_file(
      rig.SignedArchive("echo old > '" + rig.marker() + "'\n", "", "7.1.0.2"), planted);
  ASSERT_EQ(chown(planted.c_str(), kOtherUser, kOtherUser), 0);
  // Replaces the folder that the rig had set. The rig's destructor still restores the value from
  // before the rig.
  setenv("TMPDIR", shared.c_str(), 1);
  rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
  HostRun run = rig.Run(UpdateScenario(rig.Url()));
  EXPECT_EQ(run.status, 0) << run.errors;
  // "ran" comes from the served archive and "old" from the planted one, so the text tells which of
  // them was installed.
  EXPECT_EQ(ReadAll(rig.marker()), "ran\n");
  EXPECT_TRUE(InOrder(run.lines, {LogLine("DEBUG", "Exit called for: success, done.")}));
  struct stat info;
  // The planted file is still there and still the other user's: the update neither removed it nor
  // wrote its download in its place.
  ASSERT_EQ(lstat(planted.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kOtherUser);
}

TEST(UpdateStandInTest, AnUnpackFolderPlantedByAnotherUserFailsTheUpdate) {
  REQUIRE_ROOT();
  const struct {
    const char* name;
    bool link;
  } cases[] = {{"another user's folder", false}, {"a link to a folder outside", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    rig.RunAs(kVictim);
    // Where the other user's files really lie: the unpack folder itself, or a folder that a link
    // at its place leads to.
    const std::string target = c.link ? rig.scratch() + "/outside" : rig.unpackFolder();
    // Open to all, so that unzip could write into it; what it holds is theirs.
    WriteFile(target + "/updaterFolder/theirs", "theirs");
    chmod(target.c_str(), 0777);
    for (const std::string& path :
         {target, target + "/updaterFolder", target + "/updaterFolder/theirs"}) {
      ASSERT_EQ(chown(path.c_str(), kOtherUser, kOtherUser), 0);
    }
    if (c.link) {
      ASSERT_EQ(symlink(target.c_str(), rig.unpackFolder().c_str()), 0);
      // lchown changes the owner of the link, where chown would follow it to the folder behind.
      ASSERT_EQ(lchown(rig.unpackFolder().c_str(), kOtherUser, kOtherUser), 0);
    }
    rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
    HostRun run = rig.Run(UpdateScenario(rig.Url()));
    EXPECT_EQ(run.status, 0) << run.errors;
    ExpectUnpackRefused(rig, run);
    EXPECT_TRUE(InOrder(run.lines, {LogLine("ERROR", "Could not remove \"" + rig.unpackFolder() +
                                                         "\" before unpacking")}));
    // The update has to stop at the failed removal. Going on would have unpacked into a folder
    // that someone else controls.
    for (const Json::Value& task : run.With("task"))
      EXPECT_NE(task["task"]["path"], "/usr/bin/unzip") << ToJson(task);
    // Nothing was written into their folder.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(target))
      found.push_back(entry.path().lexically_relative(target).string());
    // Both entries are still there and nothing was added, so the update neither emptied the folder
    // nor wrote into it.
    EXPECT_EQ(found, (std::vector<std::string>{"updaterFolder", "updaterFolder/theirs"}));
  }
}

TEST(UpdateStandInTest, AnUpdateOlderThanTheRunningBundleIsRefused) {
  const struct {
    const char* version;
    bool installs;
  } cases[] = {{"7.1.0.1", false}, {"7.1.0.2", true}, {"7.1.0.10", true}, {"7.1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    UpdateRig rig;
    rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0"), "", c.version));
    HostRun run = rig.Run(UpdateScenario(rig.Url()));
    EXPECT_EQ(run.status, 0) << run.errors;
    if (c.installs) {
      EXPECT_TRUE(InOrder(run.lines, {LogLine("DEBUG", "Exit called for: success, done.")}));
      EXPECT_TRUE(Exists(rig.marker()));
      continue;
    }
    // The archive is signed correctly, so it is the version alone that leads to the refusal, and
    // before unzip runs.
    ExpectUnpackRefused(rig, run);
    ExpectNothingUnpacked(rig, run);
    EXPECT_TRUE(InOrder(
        run.lines, {LogLine("ERROR", std::string("Refusing the update: the update's version ") +
                                         c.version + " is older than the running version " +
                                         kRunningVersion + "; not installing it")}));
  }
}

TEST(UpdateStandInTest, ADownloadThatCannotBeMovedIntoPlaceIsAFailedDownload) {
  UpdateRig rig;
  // A folder holds the archive's name in the user's own temporary folder.
  WriteFile(rig.temporaryFolder() + "/ORVPraxelonUpdater.zip/inside", "");
  // The archive is a good one, so the folder that holds its name is all that can go wrong: a file
  // cannot be moved over a folder.
  rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
  HostRun run = rig.Run(UpdateScenario(rig.Url()));
  EXPECT_EQ(run.status, 0) << run.errors;
  // The download itself succeeded (its line may come before or after the move).
  EXPECT_TRUE(InOrder(run.lines, {LogLine("DEBUG", "Update file downloaded successfully")}));
  EXPECT_TRUE(InOrder(run.lines, {LogLine("ERROR", "Error downloading update: " + rig.Url()),
                                  Line("done", 1), Line("exit", 0)}));
  // The failed move takes the road of a failed download: no dialog, and the application keeps
  // running.
  EXPECT_TRUE(run.With("alert").empty());
  EXPECT_TRUE(run.With("terminate").empty());
  EXPECT_FALSE(Exists(rig.marker()));
}

TEST(UpdateStandInTest, TheEndNotificationNeverRemovesThroughALinkAtTheUnpackFolder) {
  UpdateRig rig;
  const std::string outside = rig.scratch() + "/outside";
  WriteFile(outside + "/updaterFolder/kept", "kept");
  // The unpack folder is a link to a folder with an updaterFolder of its own, just what a removal
  // that follows links would delete.
  ASSERT_EQ(symlink(outside.c_str(), rig.unpackFolder().c_str()), 0);
  // Does nothing and ends well, so the launch itself cannot fail and the refused removal is the
  // one thing out of order.
  WriteFile(rig.folder() + "/Readiness.app/Contents/MacOS/Readiness", "#!/bin/sh\n", 0755);
  HostRun run = RunWithNotifications(
      rig, {{"ORV_TESSARY_UPDATE_COMPLETE", {{"ORVTessary_app_path", rig.bundle()}}}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(InOrder(run.lines, {Launch(rig.folder() + "/Readiness.app/Contents/MacOS/Readiness"),
                                  Line("terminate", true)}));
  // The refused removal is warned about once and does not hold up the launcher or the end of the
  // application.
  EXPECT_EQ(run.With("level", "WARN").size(), 1u);
  EXPECT_TRUE(Exists(outside + "/updaterFolder/kept"));
}

TEST(UpdateStandInTest, AnUpdaterMadeWithInitTrustsTheBuiltInKeyOnly) {
  if (std::string(ORV_DEV_SECRET_KEY).empty()) GTEST_SKIP() << "built with a given key";
  const struct {
    const char* signer;
    bool installs;
  } cases[] = {{"the build's key", true}, {"the rig's own key", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signer);
    UpdateRig rig;
    // Taken before UseBuiltInKey, which overwrites the rig's secret key with the build's. It is a
    // valid key, but not the one that the program was built with.
    const std::string otherKey = rig.keys().secret;
    rig.UseBuiltInKey(ORV_DEV_SECRET_KEY);
    // An empty key means the rig's current one, which is the build's key by now.
    rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0"), c.installs ? "" : otherKey));
    HostRun run = rig.Run(UpdateScenario(rig.Url()));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Exists(rig.marker()), c.installs);
    if (!c.installs) ExpectUnpackRefused(rig, run);
  }
}

}  // namespace
}  // namespace orv_test
