#include "tests/support/host_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/support/scratch_folder.h"

namespace orv_test {
namespace {

// Writes |name| into |folder|; returns its path.
std::string WriteIn(const ScratchFolder& folder, const std::string& name,
                    const std::string& content) {
  const std::string path = folder.path() + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Reads both pipes to their ends, so that neither writer blocks.
void Drain(int out_fd, int err_fd, std::string* out, std::string* err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {out, err};
  int open_count = 2;
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      // A finished pipe has fd -1, which poll skips. POLLHUP counts as ready because a closed
      // write end can be reported without POLLIN; the read then returns 0 and retires that pipe.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

std::string HostPath() { return ORV_HOST_PATH; }
std::string HelperPath() { return ORV_HELPER_PATH; }
std::string StandInPath() { return ORV_STAND_IN_PATH; }

std::vector<Json::Value> HostRun::With(const std::string& key) const {
  std::vector<Json::Value> found;
  // A member whose value is null still counts as present.
  for (const Json::Value& line : lines)
    if (line.isMember(key)) found.push_back(line);
  return found;
}

std::vector<Json::Value> HostRun::With(const std::string& key, const std::string& value) const {
  std::vector<Json::Value> found;
  // The comparison includes the JSON type: {"id":1} is not found by With("id", "1").
  for (const Json::Value& line : lines)
    if (line.isMember(key) && line[key] == value) found.push_back(line);
  return found;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, std::string* out,
               std::string* err) {
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return -1;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return -1;
  }
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into |all|, which must not change before execv. Building the array before
  // fork leaves the child with system calls alone.
  for (std::string& arg : all) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
    // The copies made by dup2 do not carry O_CLOEXEC, so they survive execv while the original
    // pipe ends close there.
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails; the caller sees status 127. _exit skips the exit handlers and
    // stream buffers copied from the parent.
    _exit(127);
  }
  // The parent must drop its write ends before Drain, or the pipes would never reach their end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid > 0) Drain(out_pipe[0], err_pipe[0], out, err);
  close(out_pipe[0]);
  close(err_pipe[0]);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // -1 stands for a death by signal as well as for a failed pipe or fork.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ToJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  // Without indentation the writer puts no line breaks in, as a file with one object per line
  // needs.
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

Json::Value ParseJson(const std::string& text) {
  Json::CharReaderBuilder builder;
  // Text after the first value is an error: "{} x" gives the string "unparsable: {} x", not an
  // empty object.
  builder["failIfExtra"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr))
    return Json::Value("unparsable: " + text);
  return value;
}

HostRun ParseHostRun(int status, const std::string& out, const std::string& err) {
  HostRun run;
  run.status = status;
  run.errors = err;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    Json::Value value = ParseJson(line);
    // Unparsable lines come back from ParseJson as strings, so this one check drops them along
    // with plain numbers and arrays.
    if (value.isObject()) run.lines.push_back(value);
  }
  return run;
}

HostRun RunHost(const std::string& scenario, const HostOptions& options) {
  ScratchFolder folder;
  for (const auto& file : options.files) WriteIn(folder, file.first, file.second);
  // A later --helper in |options.args| overrides this one.
  std::vector<std::string> args = {"--helper", HelperPath()};
  args.insert(args.end(), options.args.begin(), options.args.end());
  // Written after |options.files|, so a file of the same name there is replaced by the scenario.
  args.push_back(WriteIn(folder, "scenario.jsonl", scenario));

  std::string out, err;
  const int status = RunProgram(HostPath(), args, &out, &err);
  return ParseHostRun(status, out, err);
}

HostRun RunStandIn(const std::string& scenario, const std::vector<std::string>& args) {
  ScratchFolder folder;
  std::vector<std::string> all = args;
  all.push_back(WriteIn(folder, "scenario.jsonl", scenario));
  std::string out, err;
  const int status = RunProgram(StandInPath(), all, &out, &err);
  return ParseHostRun(status, out, err);
}

}  // namespace orv_test
