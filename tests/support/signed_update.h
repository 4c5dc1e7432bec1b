// Real signed update archives for tests: keys and archives made with the
// built orv-sign, unpacked with the system's unzip exactly as the updater
// unpacks them.
//
//   orv_test::ScratchFolder scratch;
//   orv_test::KeyFiles keys = orv_test::MakeKeys(scratch.path());
//   std::string folder = orv_test::MakeUpdateFolder(scratch.path() + "/update", "exit 0\n");
//   std::string archive = scratch.path() + "/update.zip";
//   ASSERT_EQ(orv_test::Pack(folder, keys.secret, archive).status, 0);
#ifndef TESTS_SUPPORT_SIGNED_UPDATE_H_
#define TESTS_SUPPORT_SIGNED_UPDATE_H_

#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace orv_test {

// A program's exit status (-1 when killed) and its two outputs.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built orv-sign with |args|.
ProgramRun RunSign(const std::vector<std::string>& args);

// The version test updates install unless they say otherwise: the one the
// build's bundles carry.
extern const char kTestVersion[];

// orv-sign pack FOLDER SECRET_KEY ARCHIVE --version VERSION.
ProgramRun Pack(const std::string& folder, const std::string& secret_key,
                const std::string& archive, const std::string& version = kTestVersion);

// Runs /usr/bin/zip with |args| inside |folder|.
ProgramRun RunZip(const std::string& folder, const std::vector<std::string>& args);

// Unpacks |archive| into |folder| as the updater does:
// /usr/bin/unzip -o -q -d FOLDER ARCHIVE.
ProgramRun Unzip(const std::string& archive, const std::string& folder);

struct KeyFiles {
  std::string secret;
  std::string public_key;
};

// Makes a key pair NAME.key / NAME.pub in |folder| with orv-sign keygen.
KeyFiles MakeKeys(const std::string& folder, const std::string& name = "publisher");

// Makes |folder|/updaterFolder with the install script orv_silent_install
// (a shell script: "#!/bin/sh\n" then |script_body|, executable) and the
// |files| given (path below |folder| -> content). Returns |folder|.
std::string MakeUpdateFolder(const std::string& folder, const std::string& script_body,
                             const std::map<std::string, std::string>& files = {});

}  // namespace orv_test

#endif  // TESTS_SUPPORT_SIGNED_UPDATE_H_
