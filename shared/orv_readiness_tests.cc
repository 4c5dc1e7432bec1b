#include "shared/orv_readiness_tests.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "compat/json/json_compat.h"
#include "shared/platform_info.h"
#include "shared/scoped_fd.h"
#include "shared/string_util.h"

namespace fs = boost::filesystem;

namespace {

const char kFolderTestName[] = "Folder Permissions";
const char kFolderTestDescription[] = "Verifies R/W access to the following ORV TESSARY folders";
const char kFolderTestClassName[] =
    "com.veltmarkgroup.tessary.appreadiness.test.FolderPermissionsReadinessTest";
const char kFolderTestVersion[] = "1.0";
const char kWritableMessage[] = "You can write to the folder(s).";

// Looked up afresh on every run of the test.
std::vector<ORVReadinessTests::FolderCheck> FoldersToCheck() {
  return {{"Main Folder", platform_info::installPath(), false},
          {"Saved Readiness Checks", platform_info::storedChecksPath(), true}};
}

// "temp." then the time in seconds and a number from 0 to 29: distinct
// enough for the few renderers that may probe the same folder at once.
std::string ProbeFileName() {
  return "temp." + std::to_string(std::time(nullptr)) + std::to_string(std::rand() % 30);
}

// Saved result files are small; a bigger one is skipped unread so that no
// call reads (and holds) an arbitrarily large file.
const off_t kMaxSavedFileBytes = 16 * 1024 * 1024;

// The folder at |path| opened for use as a folder; -1 when none is there.
// With |follow_link| false a symbolic link at |path| does not count.
int OpenFolder(const std::string& path, bool follow_link) {
  return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW));
}

// The saved-results folder as CheckOrCreateDirectory leaves it, opened; -1
// where CheckOrCreateDirectory answers false. A link to a folder counts as
// that folder, but only a real folder at |path| gets the bits 0777: they
// never reach a folder elsewhere through a link.
int OpenOrCreateFolder(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    // Only a folder made by this call counts: one that appeared meanwhile
    // was made by someone else.
    if (mkdir(path.c_str(), 0777) != 0) return -1;
  }
  const int real = OpenFolder(path, /*follow_link=*/false);
  if (real < 0) return OpenFolder(path, /*follow_link=*/true);
  fchmod(real, 0777);  // a failure leaves the answer true
  return real;
}

// Probe names tried in one folder before it counts as not writable: a name
// may be a leftover, or another renderer's probe of the same second.
const int kProbeAttempts = 30;

// True when an empty probe file could be made in |folder|, under |name| or,
// when that name is taken, under up to kProbeAttempts - 1 names drawn anew;
// the file is removed again (a file that cannot be removed does not change
// the answer). Made only under a free name, never through a link: the names
// are easy to guess.
bool CanCreateFileIn(int folder, std::string name) {
  for (int attempt = 1;; ++attempt) {
    const int file =
        openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file >= 0) {
      close(file);
      unlinkat(folder, name.c_str(), 0);
      return true;
    }
    if (errno != EEXIST || attempt == kProbeAttempts) return false;
    name = ProbeFileName();
  }
}

// The lower-cased text from the last dot of |name| on; "" without a dot.
std::string LowerExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : ToLower(name.substr(dot));
}

// The whole of the regular file |name| in |folder| (a link counts by what it
// points to), read when it is at most kMaxSavedFileBytes long; false for
// anything else. Opened without blocking, so a device or pipe under a saved
// name cannot hold the renderer.
bool ReadSavedFile(int folder, const char* name, std::string* text) {
  ScopedFd file(openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size > kMaxSavedFileBytes)
    return false;
  // The size can grow meanwhile: read one byte past the bound to notice.
  char buffer[65536];
  while (true) {
    const ssize_t got = read(file.get(), buffer, sizeof(buffer));
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text->append(buffer, static_cast<size_t>(got));
    if (text->size() > static_cast<size_t>(kMaxSavedFileBytes)) return false;
  }
}

void SetString(CefRefPtr<CefV8Value> object, const char* key, const std::string& value) {
  object->SetValue(key, CefV8Value::CreateString(value), V8_PROPERTY_ATTRIBUTE_NONE);
}

void SetInt(CefRefPtr<CefV8Value> object, const char* key, int value) {
  object->SetValue(key, CefV8Value::CreateInt(value), V8_PROPERTY_ATTRIBUTE_NONE);
}

}  // namespace

CefRefPtr<CefV8Value> ORVReadinessTests::CanWriteFolder() {
  std::string message = kWritableMessage;
  std::string detail;
  bool pass = true;

  for (const FolderCheck& folder : FoldersToCheck()) {
    detail += folder.name + " [" + folder.path + "] <br/>";
    // Drawn for every folder, probed or not: each run takes two numbers
    // from rand whatever the folders' state (and one more for each probe
    // name found taken).
    const std::string probe = ProbeFileName();
    // A link to a folder counts as that folder.
    ScopedFd opened(OpenFolder(folder.path, /*follow_link=*/true));
    if (opened.get() < 0 && folder.create) opened.reset(OpenOrCreateFolder(folder.path));
    if (opened.get() < 0) {
      message = "Folder name does not exist: [" + folder.path + "]";
      pass = false;
      continue;
    }
    if (!CanCreateFileIn(opened.get(), probe)) {
      message = "Unable to write to folder: [" + folder.path + "]";
      pass = false;
    }
  }

  return GetV8Payload(kFolderTestName, pass, kFolderTestDescription, detail, message,
                      kFolderTestClassName, kFolderTestVersion,
                      /*required=*/1, /*selected=*/0, /*userInteraction=*/0,
                      /*client=*/1, /*installer=*/1, /*studentLogin=*/1,
                      /*clientStartup=*/0);
}

bool ORVReadinessTests::CheckOrCreateDirectory(fs::path path) {
  ScopedFd folder(OpenOrCreateFolder(path.string()));
  return folder.get() >= 0;
}

CefRefPtr<CefV8Value> ORVReadinessTests::GetV8Payload(
    std::string testName, bool pass, std::string description, std::string detail,
    std::string message, std::string className, std::string version, int required, int selected,
    int userInteraction, int client, int installer, int studentLogin, int clientStartup) {
  CefRefPtr<CefV8Value> result = CefV8Value::CreateObject(nullptr);
  if (!result) return result;
  SetString(result, "testName", testName);
  result->SetValue("pass", CefV8Value::CreateBool(pass), V8_PROPERTY_ATTRIBUTE_NONE);
  SetString(result, "className", className);
  SetString(result, "version", version);
  SetInt(result, "required", required);
  SetInt(result, "selected", selected);
  SetInt(result, "userInteraction", userInteraction);
  SetInt(result, "client", client);
  SetInt(result, "installer", installer);
  SetInt(result, "studentLogin", studentLogin);
  SetInt(result, "clientStartup", clientStartup);

  CefRefPtr<CefV8Value> text = CefV8Value::CreateObject(nullptr);
  SetString(text, "description", description);
  SetString(text, "detail", detail);
  SetString(text, "message", message);
  result->SetValue("text", text, V8_PROPERTY_ATTRIBUTE_NONE);
  return result;
}

std::string ORVReadinessTests::RetrieveStored() {
  ScopedFd folder(OpenOrCreateFolder(platform_info::storedChecksPath()));
  if (folder.get() < 0) return "{}";
  DIR* listing = fdopendir(folder.get());
  if (!listing) return json_compat::FastWrite(Json::Value());
  folder.release();  // the listing owns it now

  Json::Value stored;  // null until a file is taken
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (LowerExtension(name) != ".json") continue;
    std::string text;
    Json::Value document;
    if (!ReadSavedFile(dirfd(listing), entry->d_name, &text) ||
        !json_compat::Parse(text, &document))
      continue;
    stored[name] = std::move(document);
  }
  closedir(listing);
  return json_compat::FastWrite(stored);
}
