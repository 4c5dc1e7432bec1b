#include "shared/orv_readiness_tests.h"

#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "compat/json/json_compat.h"
#include "shared/platform_info.h"
#include "shared/string_util.h"

namespace fs = boost::filesystem;

namespace {

const char kFolderTestName[] = "Folder Permissions";
const char kFolderTestDescription[] =
    "Verifies R/W access to the following ORV TESSARY folders";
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
  return "temp." + std::to_string(std::time(nullptr)) +
         std::to_string(std::rand() % 30);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool IsFolder(const std::string& path) {
  boost::system::error_code error;
  return fs::is_directory(fs::status(path, error));
}

// True when the empty file |name| could be made in |folder|; the file is
// removed again (a file that cannot be removed does not change the answer).
bool CanCreateFileIn(const std::string& folder, const std::string& name) {
  const std::string probe = JoinPath(folder, name);
  FILE* file = std::fopen(probe.c_str(), "w");
  if (!file) return false;
  std::fclose(file);
  std::remove(probe.c_str());
  return true;
}

// The lower-cased text from the last dot of |name| on; "" without a dot.
std::string LowerExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : ToLower(name.substr(dot));
}

// The whole file as stored; "" when it cannot be opened or read.
std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path.string(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  return in.bad() ? std::string() : text;
}

void SetString(CefRefPtr<CefV8Value> object, const char* key,
               const std::string& value) {
  object->SetValue(key, CefV8Value::CreateString(value),
                   V8_PROPERTY_ATTRIBUTE_NONE);
}

void SetInt(CefRefPtr<CefV8Value> object, const char* key, int value) {
  object->SetValue(key, CefV8Value::CreateInt(value),
                   V8_PROPERTY_ATTRIBUTE_NONE);
}

}  // namespace

CefRefPtr<CefV8Value> ORVReadinessTests::CanWriteFolder() {
  std::string message = kWritableMessage;
  std::string detail;
  bool pass = true;

  for (const FolderCheck& folder : FoldersToCheck()) {
    detail += folder.name + " [" + folder.path + "] <br/>";
    // Drawn for every folder, probed or not: each run takes two numbers
    // from rand whatever the folders' state.
    const std::string probe = ProbeFileName();
    if (!IsFolder(folder.path) &&
        !(folder.create && CheckOrCreateDirectory(folder.path))) {
      message = "Folder name does not exist: [" + folder.path + "]";
      pass = false;
      continue;
    }
    if (!CanCreateFileIn(folder.path, probe)) {
      message = "Unable to write to folder: [" + folder.path + "]";
      pass = false;
    }
  }

  return GetV8Payload(kFolderTestName, pass, kFolderTestDescription, detail,
                      message, kFolderTestClassName, kFolderTestVersion,
                      /*required=*/1, /*selected=*/0, /*userInteraction=*/0,
                      /*client=*/1, /*installer=*/1, /*studentLogin=*/1,
                      /*clientStartup=*/0);
}

bool ORVReadinessTests::CheckOrCreateDirectory(fs::path path) {
  boost::system::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_not_found || status.type() == fs::status_error) {
    // Only a folder made by this call counts: one that appeared meanwhile
    // was made by someone else.
    if (!fs::create_directory(path, error) || error) return false;
  }
  if (!fs::is_directory(path, error)) return false;
  fs::permissions(path, fs::perms::all_all, error);
  return true;
}

CefRefPtr<CefV8Value> ORVReadinessTests::GetV8Payload(
    std::string testName, bool pass, std::string description,
    std::string detail, std::string message, std::string className,
    std::string version, int required, int selected, int userInteraction,
    int client, int installer, int studentLogin, int clientStartup) {
  CefRefPtr<CefV8Value> result = CefV8Value::CreateObject(nullptr);
  if (!result) return result;
  SetString(result, "testName", testName);
  result->SetValue("pass", CefV8Value::CreateBool(pass),
                   V8_PROPERTY_ATTRIBUTE_NONE);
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
  const fs::path folder = platform_info::storedChecksPath();
  if (!CheckOrCreateDirectory(folder)) return "{}";

  Json::Value stored;  // null until a file is taken
  boost::system::error_code error;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    boost::system::error_code status_error;
    if (!fs::is_regular_file(entry->status(status_error))) continue;
    const std::string name = entry->path().filename().string();
    if (LowerExtension(name) != ".json") continue;
    Json::Value document;
    if (!json_compat::Parse(ReadWholeFile(entry->path()), &document)) continue;
    stored[name] = std::move(document);
  }
  return json_compat::FastWrite(stored);
}
