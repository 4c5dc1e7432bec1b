/*
 * Runs a program as a child process and records how it ended. launch() turns the path, arguments
 * and environment into the arrays the spawn call needs, starts the child and tells the launch
 * observer. isRunning() polls and waitUntilExit() blocks; whichever collects the child first
 * passes its status to Ended(), which stores it and tells the termination observer. Nothing here
 * watches the child in the background, so its end is noticed through one of those two calls. Both
 * observers are shared by all tasks under one mutex.
 */
#include "Foundation/NSTask.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

extern char** environ;

namespace {

std::mutex observers_mutex;
std::function<void(NSTask*)> launch_observer;
std::function<void(NSTask*)> termination_observer;

void Notify(const std::function<void(NSTask*)>& observer, NSTask* task) {
  std::function<void(NSTask*)> call;
  {
    // The observer is copied under the lock and called outside it, so it may launch another task
    // or set an observer without deadlock.
    std::lock_guard<std::mutex> lock(observers_mutex);
    call = observer;
  }
  if (call) call(task);
}

// Pointers to |texts|, then a null pointer, as exec takes its arguments and
// environment.
std::vector<char*> NullEnded(std::vector<std::string>* texts) {
  std::vector<char*> pointers;
  // The pointers lead into the strings themselves, so the caller must keep |texts| alive and
  // unchanged while they are in use.
  for (std::string& text : *texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// A task can neither wait for input nor ask for a password: its standard
// input is /dev/null, and it leads a session of its own, without a
// controlling terminal.
int Spawn(pid_t* pid, const std::string& path, char* const* argv, char* const* envp) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // posix_spawn returns the error number rather than setting errno.
  const int error = posix_spawn(pid, path.c_str(), &actions, &attributes, argv, envp);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

NSTask::NSTask() = default;

void NSTask::dealloc() {
  NSRelease(launch_path_);
  NSRelease(arguments_);
  NSRelease(environment_);
  NSObject::dealloc();
}

NSTask* NSTask::launchedTaskWithLaunchPath(const NSString* path, NSArray* arguments) {
  NSTask* task = NSAutorelease(new NSTask());
  task->setLaunchPath(path);
  task->setArguments(arguments);
  // Set before launch() so that the launch observer can already see it. The launch result is not
  // returned: a failed task still comes back, with launch_error_ set.
  task->started_alone_ = true;
  task->launch();
  return task;
}

void NSTask::setLaunchPath(const NSString* path) {
  // Copied before the old path is released, since |path| may be that very object.
  NSString* copy = path ? new NSString(path->string()) : nullptr;
  NSRelease(launch_path_);
  launch_path_ = copy;
}

void NSTask::setArguments(NSArray* arguments) {
  // Retain comes before release so that setting the same array again cannot destroy it.
  NSRetain(arguments);
  NSRelease(arguments_);
  arguments_ = arguments;
}

void NSTask::setEnvironment(NSDictionary* environment) {
  NSRetain(environment);
  NSRelease(environment_);
  environment_ = environment;
}

bool NSTask::launch() {
  if (launched_) {
    launch_error_ = "task already launched";
    return false;
  }
  // Set before any check, so a failed launch uses the task up as well; a second call returns false
  // without telling the observer.
  launched_ = true;
  if (!launch_path_ || launch_path_->string().empty()) {
    launch_error_ = "launch path not set";
    Notify(launch_observer, this);
    return false;
  }
  const std::string path = launch_path_->string();
  // By convention the first argument is the program's own path; the caller's arguments follow it.
  std::vector<std::string> texts = {path};
  if (arguments_) {
    for (NSObject* argument : arguments_->objects()) texts.push_back(argument->description());
  }
  std::vector<char*> argv = NullEnded(&texts);
  std::vector<std::string> variables;
  if (environment_) {
    for (const auto& entry : environment_->entries()) {
      variables.push_back(entry.first + "=" + entry.second->description());
    }
  }
  std::vector<char*> envp = NullEnded(&variables);

  // A folder can pass exec's permission check; say what it is.
  struct stat info;
  int error = stat(path.c_str(), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  // A given dictionary replaces the inherited environment rather than adding to it, so an empty
  // one starts the child with no variables. Without a dictionary the child gets this process's
  // environment.
  if (error == 0) error = Spawn(&pid_, path, argv.data(), environment_ ? envp.data() : environ);
  if (error != 0) {
    // The pid is unspecified after a failed spawn. Zero makes isRunning() and waitUntilExit()
    // return at once.
    pid_ = 0;
    launch_error_ = "launch path not accessible: " + path + " (" + std::strerror(error) + ")";
  }
  Notify(launch_observer, this);
  return error == 0;
}

bool NSTask::isRunning() {
  if (pid_ == 0 || ended_) return false;
  int status = 0;
  pid_t done;
  // With WNOHANG, waitpid gives 0 while the child still runs. An interrupting signal is no answer,
  // so the call is repeated.
  while ((done = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (done == pid_) Ended(status);
  if (done < 0) EndedUnknown();
  return !ended_;
}

void NSTask::waitUntilExit() {
  // A collected child must not be waited for again, as its pid may by then belong to another
  // process.
  if (pid_ == 0 || ended_) return;
  int status = 0;
  pid_t done;
  while ((done = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  if (done == pid_) {
    Ended(status);
  } else {
    EndedUnknown();
  }
}

void NSTask::Ended(int wait_status) {
  // Set before the observer is told, so a call to isRunning() from there returns false and does
  // not wait again.
  ended_ = true;
  if (WIFSIGNALED(wait_status)) {
    termination_reason_ = NSTaskTerminationReasonUncaughtSignal;
    // The status holds the signal number here and the exit code below, so it has to be read
    // together with the reason.
    termination_status_ = WTERMSIG(wait_status);
  } else {
    termination_reason_ = NSTaskTerminationReasonExit;
    termination_status_ = WEXITSTATUS(wait_status);
  }
  Notify(termination_observer, this);
}

void NSTask::EndedUnknown() {
  // Someone else collected it (ECHILD: SIGCHLD ignored, or another waitpid),
  // so how it ended is lost. Taking that for success would report a failed
  // program as done.
  Ended(W_EXITCODE(kUnknownTerminationStatus, 0));
}

void NSTask::setLaunchObserver(std::function<void(NSTask*)> observer) {
  std::lock_guard<std::mutex> lock(observers_mutex);
  launch_observer = std::move(observer);
}

void NSTask::setTerminationObserver(std::function<void(NSTask*)> observer) {
  std::lock_guard<std::mutex> lock(observers_mutex);
  termination_observer = std::move(observer);
}
