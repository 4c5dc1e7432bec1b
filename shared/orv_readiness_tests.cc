#include "shared/orv_readiness_tests.h"

#include <dirent.h>
#include <fcntl.h>
#include <log4cxx/logger.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "compat/json/json_compat.h"
#include "shared/json_value_count.h"
#include "shared/platform_info.h"
#include "shared/readiness_folder.h"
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

// What one reading of the saved results may take in all: saved results are
// small, and the folder is open to every user, so whatever is put there
// costs a bounded time and memory. Files past a bound are left out unread.
const size_t kMaxSavedBytes = 16 * 1024 * 1024;
// Values as the parser makes them (each costs about a hundred bytes).
const size_t kMaxSavedValues = 250000;
const int kMaxSavedFiles = 1000;
// The answer's text, twice what may be read: a file read within the bounds
// can still be written back six times as long (a byte below 0x20 becomes
// "\u00XX").
const size_t kMaxAnswerBytes = 2 * kMaxSavedBytes;
// Left-out files named on a WARN line; the others are counted.
const size_t kNamedLeftOut = 20;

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

enum class Read { kWhole, kTooLarge, kUnreadable, kManyNames };

// The whole of the regular file |name| in |folder|, shown as |shown|, when
// it is at most |limit| bytes long and has no other name. The folder is
// open to every user, so a link there counts only by a trusted owner.
// Opened without blocking, so that a pipe a trusted link points to cannot
// hold the renderer. A second name may be another user's hard link to a
// file they cannot read, where the system does not protect hard links:
// whoever owns it, it is not read.
Read ReadSavedFile(int folder, const std::string& name, const std::string& shown, size_t limit,
                   std::string* text) {
  ScopedFd file(-1);
  readiness_folder::OpenTrusted(folder, name, shown, O_RDONLY | O_NONBLOCK, S_IFREG, &file);
  struct stat status;
  if (file.get() < 0 || fstat(file.get(), &status) != 0) return Read::kUnreadable;
  if (status.st_nlink > 1) return Read::kManyNames;
  if (static_cast<uintmax_t>(status.st_size) > limit) return Read::kTooLarge;
  // Made once for the size found, never grown by doubling, so that a file
  // costs its size once. The size can grow meanwhile: read one byte past
  // the bound to notice.
  text->reserve(static_cast<size_t>(status.st_size));
  char buffer[65536];
  while (true) {
    const ssize_t got = read(file.get(), buffer, sizeof(buffer));
    if (got == 0) return Read::kWhole;
    if (got < 0) {
      if (errno == EINTR) continue;
      return Read::kUnreadable;
    }
    text->append(buffer, static_cast<size_t>(got));
    if (text->size() > limit) return Read::kTooLarge;
  }
}

// Names of files left out for one reason: the first kNamedLeftOut, then a
// count, so that a folder of many files gives one short line.
class LeftOut {
 public:
  void Add(const std::string& name) {
    if (names_.size() < kNamedLeftOut) {
      names_.append(name);
    } else {
      ++unnamed_;
    }
  }

  // One WARN line, |why| then the names, if any file was left out.
  void Report(const std::string& why) const {
    if (names_.empty()) return;
    std::string names = json_compat::FastWrite(names_);
    names.pop_back();  // its line feed
    LOG4CXX_WARN(log4cxx::Logger::getLogger("com.orv.sb.ORVReadinessTests"),
                 why << names << (unnamed_ ? " and " + std::to_string(unnamed_) + " more" : ""));
  }

 private:
  Json::Value names_{Json::arrayValue};
  size_t unnamed_ = 0;
};

// What is left of one reading's bounds.
class SavedBudget {
 public:
  // Takes |bytes| read from the budget, and |values| when they fit; true
  // when they did. What was read counts either way: a file left out or
  // not parsed costs the reading as much.
  bool Take(size_t bytes, size_t values) {
    bytes_left_ -= std::min(bytes, bytes_left_);
    if (values > values_left_) return false;
    values_left_ -= values;
    return true;
  }
  // Takes |bytes| of the answer when they fit; true when they did.
  bool TakeAnswer(size_t bytes) {
    if (bytes > answer_left_) return false;
    answer_left_ -= bytes;
    return true;
  }
  // True when one more file may be opened; counts it.
  bool TakeFile() {
    if (files_left_ == 0) return false;
    --files_left_;
    return true;
  }
  size_t bytes_left() const { return bytes_left_; }

 private:
  size_t bytes_left_ = kMaxSavedBytes;
  size_t values_left_ = kMaxSavedValues;
  // The answer is "{", its members joined by ",", then "}\n".
  size_t answer_left_ = kMaxAnswerBytes - 2;
  int files_left_ = kMaxSavedFiles;
};

// What member |name| holding |document| adds to the answer, its "," or
// "{" included: each size measured counts a line feed, one standing for
// the ':' after the name, the other for the mark before it.
size_t AnswerBytes(const std::string& name, const Json::Value& document) {
  return json_compat::FastWriteSize(Json::Value(name)) + json_compat::FastWriteSize(document);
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
    // The folder that may be made is the saved results': a link there
    // counts only by a trusted owner, and a folder found keeps its bits.
    ScopedFd opened(folder.create ? readiness_folder::OpenOrCreateSavedFolder(folder.path,
                                                                              /*reset_bits=*/false)
                                  : readiness_folder::OpenAnyFolder(folder.path));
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
  ScopedFd folder(readiness_folder::OpenOrCreateSavedFolder(path.string(), /*reset_bits=*/true));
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
  const std::string path = platform_info::storedChecksPath();
  ScopedFd folder(readiness_folder::OpenOrCreateSavedFolder(path, /*reset_bits=*/true));
  if (folder.get() < 0) return "{}";
  DIR* listing = fdopendir(folder.get());
  if (!listing) return json_compat::FastWrite(Json::Value());
  folder.release();  // the listing owns it now

  Json::Value stored;  // null until a file is taken
  SavedBudget budget;
  LeftOut past_bounds, many_names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (LowerExtension(name) != ".json") continue;
    std::string text;
    const Read read = budget.TakeFile() ? ReadSavedFile(dirfd(listing), name, path + "/" + name,
                                                        budget.bytes_left(), &text)
                                        : Read::kTooLarge;
    if (read == Read::kUnreadable) continue;
    if (read == Read::kManyNames) {
      many_names.Add(name);
      continue;
    }
    // A file that grew past the bound while it was read counts what was read.
    const size_t values = read == Read::kWhole ? JsonValuesAtMost(text) : SIZE_MAX;
    if (!budget.Take(text.size(), values)) {
      past_bounds.Add(name);
      continue;
    }
    Json::Value document;
    if (!json_compat::Parse(text, &document)) continue;
    if (!budget.TakeAnswer(AnswerBytes(name, document))) {
      past_bounds.Add(name);
      continue;
    }
    stored[name] = std::move(document);
  }
  closedir(listing);
  past_bounds.Report("Saved readiness results left out, past the bound of " +
                     std::to_string(kMaxSavedBytes) + " bytes, " + std::to_string(kMaxSavedValues) +
                     " values or " + std::to_string(kMaxSavedFiles) +
                     " files read at once, or of " + std::to_string(kMaxAnswerBytes) +
                     " bytes in the answer: ");
  many_names.Report("Saved readiness results left out, files of more than one name: ");
  return json_compat::FastWrite(stored);
}
