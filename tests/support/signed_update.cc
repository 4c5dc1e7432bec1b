/*
 * Builds the inputs of update tests by running real tools: the signing program for keys and
 * archives, and the system's zip and unzip. Each call goes through Run, which waits for the
 * program and returns its status and outputs, so the steps can follow one another directly.
 */
#include "tests/support/signed_update.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/host_runner.h"

namespace orv_test {
namespace fs = std::filesystem;

namespace {

ProgramRun Run(const std::string& program, const std::vector<std::string>& args) {
  ProgramRun run;
  run.status = RunProgram(program, args, &run.out, &run.err);
  return run;
}

}  // namespace

ProgramRun RunSign(const std::vector<std::string>& args) { return Run(ORV_SIGN_PATH, args); }

const char kTestVersion[] = "7.1.0.1";

ProgramRun Pack(const std::string& folder, const std::string& secret_key,
                const std::string& archive, const std::string& version) {
  return RunSign({"pack", folder, secret_key, archive, "--version", version});
}

ProgramRun RunZip(const std::string& folder, const std::vector<std::string>& args) {
  // The folder arrives as $0 and the arguments as "$@", so spaces in them need no quoting. If cd
  // fails, zip does not run and the status is nonzero.
  std::vector<std::string> shell = {"-c", "cd \"$0\" && exec /usr/bin/zip \"$@\"", folder};
  shell.insert(shell.end(), args.begin(), args.end());
  return Run("/bin/sh", shell);
}

ProgramRun Unzip(const std::string& archive, const std::string& folder) {
  return Run("/usr/bin/unzip", {"-o", "-q", "-d", folder, archive});
}

KeyFiles MakeKeys(const std::string& folder, const std::string& name) {
  KeyFiles keys{folder + "/" + name + ".key", folder + "/" + name + ".pub"};
  ProgramRun run = RunSign({"keygen", keys.secret, keys.public_key});
  // A failure marks the test as failed but does not stop it; the paths are returned either way.
  EXPECT_EQ(run.status, 0) << run.err;
  return keys;
}

std::string MakeUpdateFolder(const std::string& folder, const std::string& script_body,
                             const std::map<std::string, std::string>& files) {
  WriteFile(folder + "/updaterFolder/orv_silent_install", "#!/bin/sh\n" + script_body, 0755);
  // Written after the script, so an entry with the script's path replaces it and its mode.
  for (const auto& file : files) WriteFile(folder + "/" + file.first, file.second);
  return folder;
}

}  // namespace orv_test
