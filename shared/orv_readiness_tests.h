// The renderer's contributions to the testing web application's readiness
// checks: the folder-permission test, and the saved readiness results read
// from the folder "auditsummary" beside the browser bundle. Static operations
// only; no state between calls, no exceptions: every file-system failure
// becomes a result value. Only what others may have put in the folder is
// logged (a WARN line): a link at it that is not trusted, files left out.
#ifndef SHARED_ORV_READINESS_TESTS_H_
#define SHARED_ORV_READINESS_TESTS_H_

#include <boost/filesystem/path.hpp>

#include <string>

#include "include/cef_v8.h"

class ORVReadinessTests {
 public:
  // One folder the folder-permission test probes.
  struct FolderCheck {
    std::string name;  // display name, written into the detail text
    std::string path;  // absolute path, UTF-8
    bool create;       // create the folder when nothing is at |path|
  };

  // The folder-permission test: probes the browser bundle and the
  // saved-results folder (created when missing) by creating and removing a
  // probe file in each (made exclusively, never through a link; a taken
  // name is replaced by a new one a bounded number of times). A link to a
  // folder counts as that folder (at the saved-results folder only when
  // this process's user or root owns it). Always returns a test-result
  // object; "pass" is false and "text.message" names the path of the last
  // failing folder when one failed. Needs an entered V8 context.
  static CefRefPtr<CefV8Value> CanWriteFolder();

  // True when a folder is at |path| afterwards: one level is created (mode
  // 0777 less the umask) when nothing is there, and a folder found or made
  // gets the permission bits exactly 0777 (a failure to set them is
  // ignored). A symbolic link to a folder counts as that folder, whose bits
  // are left as they are, when this process's user or root owns the link:
  // another user's link is logged and not used (false), and nothing is made
  // in its place. Only a real folder at |path| gets 0777. False when
  // the folder cannot be made or something other than a folder is at |path|
  // (a link counts by what it points to), which is left untouched.
  static bool CheckOrCreateDirectory(boost::filesystem::path path);

  // A new test-result object: testName, pass, className, version, the
  // seven integer flags, then text {description, detail, message}, in that
  // member order. Needs an entered V8 context.
  static CefRefPtr<CefV8Value> GetV8Payload(std::string testName, bool pass,
                                            std::string description, std::string detail,
                                            std::string message, std::string className,
                                            std::string version, int required, int selected,
                                            int userInteraction, int client, int installer,
                                            int studentLogin, int clientStartup);

  // The saved readiness results: one JSON object whose members are the
  // regular files (opened without blocking) of the saved-results folder
  // with the extension ".json" in any case, by file name, each holding the
  // file's document. One call reads at most 16 MiB, 250000 values and 1000
  // files in all, and answers at most 32 MiB of text; files past these
  // bounds are left out (unread where the reading's bounds are passed),
  // named on one WARN line. A file of more than one name (a hard link) is
  // left out unread, named on a WARN line of its own. Written as
  // jsoncpp 0.5's FastWriter does, ending in "\n". Files that cannot be read
  // or parsed are skipped; with none taken the text is "null\n". "{}" (no
  // line feed) when the folder cannot be made. Sets the folder's bits to
  // 0777 on every call, unless it is reached through a link.
  static std::string RetrieveStored();
};

#endif  // SHARED_ORV_READINESS_TESTS_H_
