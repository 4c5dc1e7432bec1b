// Archives that keep every signed byte but are laid out so that unzip would
// read them otherwise than the check does, through the stand-in with the
// real unzip: what unzip unpacks is only what the check read, and what an
// update leaves never keeps the next one out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "tests/e2e/update_rig.h"

namespace orv_test {
namespace {

// |value| as |bytes| little-endian bytes, as zip stores numbers.
std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xffffffffu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// A stored entry made on Unix.
struct ZipEntry {
  ZipEntry(std::string entryName, std::string content, uint32_t external = 0100644u << 16)
      : name(std::move(entryName)), data(std::move(content)), attributes(external) {}
  std::string name;
  std::string data;
  uint32_t attributes;
  std::string centralExtra;  // extra fields of its central record only
};

// Appends |entry|'s local header and content to |zip|; answers its central
// directory record.
std::string AppendEntry(std::string* zip, const ZipEntry& entry) {
  const std::string common = Le(20, 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0x21, 2) +
                             Le(Crc32(entry.data), 4) + Le(entry.data.size(), 4) +
                             Le(entry.data.size(), 4) + Le(entry.name.size(), 2);
  const uint32_t offset = static_cast<uint32_t>(zip->size());
  *zip += "PK\x03\x04" + common + Le(0, 2) + entry.name + entry.data;
  return "PK\x01\x02" + Le(0x0314, 2) + common + Le(entry.centralExtra.size(), 2) + Le(0, 2) +
         Le(0, 2) + Le(0, 2) + Le(entry.attributes, 4) + Le(offset, 4) + entry.name +
         entry.centralExtra;
}

// The end record of a directory of |count| records, |size| bytes long at
// |offset|, followed by a comment of |commentLength| bytes.
std::string EndRecord(size_t count, size_t size, size_t offset, size_t commentLength) {
  return "PK\x05\x06" + Le(0, 2) + Le(0, 2) + Le(count, 2) + Le(count, 2) + Le(size, 4) +
         Le(offset, 4) + Le(commentLength, 2);
}

// The entries of a genuine signed update with |scriptBody|, its folder first.
std::vector<ZipEntry> SignedEntries(UpdateRig& rig, const std::string& scriptBody) {
  const std::string stage = rig.scratch() + "/signed-entries";
  EXPECT_EQ(Unzip(rig.SignedArchive(scriptBody), stage).status, 0);
  std::vector<ZipEntry> entries = {{"updaterFolder/", "", (040755u << 16) | 0x10}};
  for (const char* name : {"update.manifest", "update.manifest.sig",
                           "updaterFolder/orv_silent_install", "updaterFolder/payload.bin"}) {
    entries.push_back({name, ReadFile(stage + "/" + name)});
  }
  std::filesystem::remove_all(stage);
  return entries;
}

// Every path below |folder|.
std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    found.insert(entry.path().lexically_relative(folder).string());
  return found;
}

const std::set<std::string> kSignedListing = {"update.manifest", "update.manifest.sig",
                                              "updaterFolder", "updaterFolder/orv_silent_install",
                                              "updaterFolder/payload.bin"};

unsigned ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

void ExpectInstalled(const UpdateRig& rig, const HostRun& run) {
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(InOrder(run.lines, {LogLine("DEBUG", "Exit called for: success, done.")}));
  EXPECT_EQ(ReadFile(rig.marker()), "ran\n");
  EXPECT_TRUE(run.With("level", "ERROR").empty());
}

// Genuine entries with unsigned ones between them; directory A lists the
// genuine ones and its end record's comment swallows the rest: directory B,
// listing only the unsigned ones, and its end record, which ends the file.
// libzip reads A, unzip reads B.
TEST(UpdateUnpackTest, UnzipNeverSeesTheEntriesOfASecondDirectory) {
  UpdateRig rig;
  std::vector<ZipEntry> genuine = SignedEntries(rig, rig.MarkingScript("exit 0"));
  const std::vector<ZipEntry> unsigned_entries = {
      {"unsigned.txt", "not signed"}, {"updaterFolder/unsigned.sh", "#!/bin/sh\n", 0100755u << 16}};
  std::string zip, directoryA, directoryB;
  for (size_t i = 0; i < genuine.size(); ++i) {
    directoryA += AppendEntry(&zip, genuine[i]);
    if (i < unsigned_entries.size()) directoryB += AppendEntry(&zip, unsigned_entries[i]);
  }
  const size_t offsetA = zip.size();
  const std::string tail = directoryB + EndRecord(unsigned_entries.size(), directoryB.size(),
                                                  offsetA + directoryA.size() + 22, 0);
  zip += directoryA + EndRecord(genuine.size(), directoryA.size(), offsetA, tail.size()) + tail;
  const std::string archive = rig.scratch() + "/two-directories.zip";
  WriteFile(archive, zip);
  // The archive does what it is made for: unzip of its bytes writes the
  // unsigned entries only.
  EXPECT_EQ(Unzip(archive, rig.scratch() + "/probe").status, 0);
  EXPECT_EQ(Listing(rig.scratch() + "/probe"),
            (std::set<std::string>{"unsigned.txt", "updaterFolder", "updaterFolder/unsigned.sh"}));

  rig.Serve(archive);
  HostRun run = rig.Run(UpdateScenario(rig.Url()));
  // The check passed on what libzip read; unzip unpacked the archive written
  // from that, so nothing unsigned was ever written beside the bundle.
  ExpectInstalled(rig, run);
  const std::string unzipped = UnzippedArchive(run);
  EXPECT_EQ(unzipped.rfind(rig.temporaryFolder() + "/orvrepack", 0), 0u) << unzipped;
  EXPECT_FALSE(Exists(unzipped));
  EXPECT_EQ(Listing(rig.unpackFolder()), kSignedListing);
}

// What a man in the middle can change without touching a signed byte: the
// folder entry read-only, the manifest a link by an ASi Unix extra field.
// unzip would honour both and leave a .Updates its user cannot remove; an
// update must not block the next one.
TEST(UpdateUnpackTest, NeitherAChangedArchiveNorWhatItLeftKeepsTheNextUpdateOut) {
  REQUIRE_ROOT();
  // ASi Unix: CRC, mode 0120777 (a link), size of the device, uid, gid.
  const std::string asiLink =
      Le(0x756e, 2) + Le(14, 2) + Le(0, 4) + Le(0120777, 2) + Le(0, 4) + Le(0, 2) + Le(0, 2);
  const struct {
    const char* name;
    bool changedArchive;  // served first, else a .Updates left as unzip left it
  } cases[] = {{"the changed archive", true}, {"what unzip made of it", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRig rig;
    rig.RunAs(kVictim);
    if (c.changedArchive) {
      std::vector<ZipEntry> entries = SignedEntries(rig, rig.MarkingScript("exit 0"));
      entries[0].attributes = (040555u << 16) | 0x10;
      entries[1].attributes = 0;
      entries[1].centralExtra = asiLink;
      std::string zip, directory;
      for (const ZipEntry& entry : entries) directory += AppendEntry(&zip, entry);
      zip += directory + EndRecord(entries.size(), directory.size(), zip.size(), 0);
      WriteFile(rig.scratch() + "/changed.zip", zip);
      // The archive does what it is made for: unzip of its bytes makes the
      // manifest a link and leaves the folder read-only.
      const std::string probe = rig.scratch() + "/probe";
      EXPECT_EQ(Unzip(rig.scratch() + "/changed.zip", probe).status, 0);
      struct stat info;
      ASSERT_EQ(lstat((probe + "/update.manifest").c_str(), &info), 0);
      EXPECT_TRUE(S_ISLNK(info.st_mode));
      EXPECT_EQ(ModeOf(probe + "/updaterFolder"), 0555u);
      rig.Serve(rig.scratch() + "/changed.zip");
      // The update installs what was signed, with the updater's own modes.
      ExpectInstalled(rig, rig.Run(UpdateScenario(rig.Url())));
      unlink(rig.marker().c_str());
      ASSERT_EQ(lstat((rig.unpackFolder() + "/update.manifest").c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(ModeOf(rig.unpackFolder() + "/updaterFolder"), 0700u);
    } else {
      const std::string folder = rig.unpackFolder();
      WriteFile(folder + "/updaterFolder/data.txt", "left");
      ASSERT_EQ(symlink("elsewhere", (folder + "/update.manifest").c_str()), 0);
      for (const std::string& path :
           {folder, folder + "/updaterFolder", folder + "/update.manifest",
            folder + "/updaterFolder/data.txt"}) {
        ASSERT_EQ(lchown(path.c_str(), kVictim, kVictim), 0);
      }
      chmod(folder.c_str(), 0700);
      chmod((folder + "/updaterFolder").c_str(), 0555);
    }
    rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
    ExpectInstalled(rig, rig.Run(UpdateScenario(rig.Url())));
    EXPECT_EQ(Listing(rig.unpackFolder()), kSignedListing);
  }
}

// The names unzip writes as listed install, also those a shell or another
// tool would take for a pattern or an option.
TEST(UpdateUnpackTest, NamesThatUnzipKeepsInstall) {
  UpdateRig rig;
  const std::map<std::string, std::string> files = {{"updaterFolder/a b", "space"},
                                                    {"updaterFolder/-x", "dash"},
                                                    {"updaterFolder/*", "star"},
                                                    {"updaterFolder/[a]", "brackets"},
                                                    {"updaterFolder/?", "question"}};
  const std::string folder =
      MakeUpdateFolder(rig.scratch() + "/names", rig.MarkingScript("exit 0"), files);
  const std::string archive = rig.scratch() + "/names.zip";
  ASSERT_EQ(Pack(folder, rig.keys().secret, archive, kRunningVersion).status, 0);
  rig.Serve(archive);
  ExpectInstalled(rig, rig.Run(UpdateScenario(rig.Url())));
  for (const auto& file : files)
    EXPECT_EQ(ReadFile(rig.unpackFolder() + "/" + file.first), file.second);
}

// Makes, in |folder|, the locale "nop": ASCII with "p" left out of the
// printable characters, which unzip drops from the names it writes.
void MakeLocaleWithoutP(const std::string& folder) {
  std::string charmap = "<code_set_name> ANSI_X3.4-1968\n<escape_char> /\nCHARMAP\n";
  for (int c = 0; c < 128; ++c) {
    char line[32];
    std::snprintf(line, sizeof(line), "<U%04X> /x%02x\n", c, c);
    charmap += line;
  }
  WriteFile(folder + "/ascii.cm", charmap + "END CHARMAP\n");
  WriteFile(folder + "/nop.src",
            "LC_CTYPE\n"
            "upper <U0041>..<U005A>\n"
            "lower <U0061>..<U006F>;<U0071>..<U007A>\n"
            "alpha <U0041>..<U005A>;<U0061>..<U006F>;<U0071>..<U007A>\n"
            "digit <U0030>..<U0039>\n"
            "space <U0020>;<U000C>;<U000A>;<U000D>;<U0009>;<U000B>\n"
            "cntrl <U0000>..<U001F>;<U007F>\n"
            "punct <U0021>..<U002F>;<U003A>..<U0040>;<U005B>..<U0060>;<U007B>..<U007E>\n"
            "graph <U0021>..<U006F>;<U0071>..<U007E>\n"
            "print <U0020>..<U006F>;<U0071>..<U007E>\n"
            "xdigit <U0030>..<U0039>;<U0041>..<U0046>;<U0061>..<U0066>\n"
            "blank <U0020>;<U0009>\n"
            "END LC_CTYPE\n");
  std::string out, err;
  RunProgram("/usr/bin/localedef",
             {"-c", "--no-warnings=ascii", "-i", folder + "/nop.src", "-f", folder + "/ascii.cm",
              folder + "/nop"},
             &out, &err);
}

// unzip takes options from UNZIP or, without it, UNZIPOPT: -j would unpack
// every file at the top, where the check finds none. It takes what a name
// may hold from the locale, which the user can make themselves. The
// updater's unzip never sees either.
TEST(UpdateUnpackTest, WhatUnzipTakesFromTheEnvironmentIsIgnored) {
  ScratchFolder locales;
  MakeLocaleWithoutP(locales.path());
  const struct {
    std::map<std::string, std::string> variables;
    std::string probed;  // what unzip, run as the updater runs it, writes
  } cases[] = {
      {{{"UNZIP", "-j"}}, "orv_silent_install"},
      {{{"UNZIPOPT", "-j"}}, "orv_silent_install"},
      {{{"LOCPATH", locales.path()}, {"LC_ALL", "nop"}}, "udaterFolder/orv_silent_install"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variables.begin()->first);
    UpdateRig rig;
    rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
    for (const auto& variable : c.variables)
      ASSERT_EQ(setenv(variable.first.c_str(), variable.second.c_str(), 1), 0);
    // The variable does what it is made for on unzip run as the updater
    // runs it.
    ProgramRun probe = Unzip(rig.scratch() + "/update1.zip", rig.scratch() + "/probe");
    HostRun run = rig.Run(UpdateScenario(rig.Url()));
    for (const auto& variable : c.variables) unsetenv(variable.first.c_str());
    EXPECT_EQ(probe.status, 0) << probe.err;
    EXPECT_TRUE(Exists(rig.scratch() + "/probe/" + c.probed));
    ExpectInstalled(rig, run);
    EXPECT_EQ(Listing(rig.unpackFolder()), kSignedListing);
  }
}

// Leftovers the user's own processes made deeper than any bound the check
// holds to, their deepest folders without any permission: removed, and the
// next genuine update installs.
TEST(UpdateUnpackTest, TheUsersOwnLeftoversAtAnyDepthNeverKeepTheNextUpdateOut) {
  REQUIRE_ROOT();
  UpdateRig rig;
  rig.RunAs(kVictim);
  const std::string id = std::to_string(kVictim);
  const std::string made = R"(set -e
    mkdir "$0" && cd "$0"
    deep=.
    for i in $(seq 1 70); do deep="$deep/d$i"; done
    mkdir -p "$deep" && echo left > "$deep/file"
    for i in $(seq 70 -1 66); do
      folder=.
      for j in $(seq 1 "$i"); do folder="$folder/d$j"; done
      chmod 000 "$folder"
    done)";
  std::string out, err;
  ASSERT_EQ(RunProgram("/usr/bin/setpriv",
                       {"--reuid=" + id, "--regid=" + id, "--clear-groups", "--", "/bin/sh", "-c",
                        made, rig.unpackFolder()},
                       &out, &err),
            0)
      << err;
  struct stat info;
  ASSERT_EQ(lstat((rig.unpackFolder() + "/d1").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kVictim);

  rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
  ExpectInstalled(rig, rig.Run(UpdateScenario(rig.Url())));
  EXPECT_EQ(Listing(rig.unpackFolder()), kSignedListing);
}

// Another user's empty folder among the user's own leftovers, which rm can
// take away though the updater cannot open it: the folders after it are
// still opened, so rm can remove them too, and the next update installs.
TEST(UpdateUnpackTest, AFolderTheUserCannotOpenLeavesTheOthersOpened) {
  REQUIRE_ROOT();
  UpdateRig rig;
  rig.RunAs(kVictim);
  const std::string left = rig.unpackFolder();
  for (const char* folder : {"", "/a", "/b", "/b/c"}) {
    ASSERT_EQ(mkdir((left + folder).c_str(), 0700), 0) << folder;
    ASSERT_EQ(chown((left + folder).c_str(), kVictim, kVictim), 0) << folder;
  }
  WriteFile(left + "/b/c/file", "left");
  ASSERT_EQ(chown((left + "/b/c/file").c_str(), kVictim, kVictim), 0);
  ASSERT_EQ(chown((left + "/a").c_str(), kOtherUser, kOtherUser), 0);
  for (const char* folder : {"/a", "/b/c", "/b"}) {
    ASSERT_EQ(chmod((left + folder).c_str(), 0), 0) << folder;
  }

  rig.Serve(rig.SignedArchive(rig.MarkingScript("exit 0")));
  ExpectInstalled(rig, rig.Run(UpdateScenario(rig.Url())));
  EXPECT_EQ(Listing(rig.unpackFolder()), kSignedListing);
}

}  // namespace
}  // namespace orv_test
