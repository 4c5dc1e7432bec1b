// The self-updater of the browser application. The browser application
// creates one delegate (with the publisher's public key), keeps it for the
// life of the process and calls downloadUpdate: with the URL of an update
// archive. The update then runs on its own threads:
//
//   main thread      downloadUpdate: (progress window to the front), the
//                    progress display, downloadDidFinish: (archive moved to
//                    NSTemporaryDirectory()/ORVPraxelonUpdater.zip, alert
//                    "Downloading Update"), every alert, termination;
//   download thread  local_download: (FileDownloader into a file made
//                    exclusively from /tmp/orvupdateXXXXXX; progress_func);
//   unzip thread     unzipFile: (publisher check of the archive, which
//                    writes the checked entries into a new archive in a
//                    private folder, version check, unpack of that archive
//                    into a .Updates of the updater's own beside the
//                    bundle, modes, check of what was unpacked, install
//                    script, launcher, exit:).
//
// Every road after a finished download ends with the application's
// termination: after the launcher started, or after a modal "Error" alert
// whose one button is "Quit". A failed download (or a download that cannot
// be moved into place) is only logged and leaves the progress window up; a
// later downloadUpdate: may try again. No download or archive is left
// behind, and a .Updates made for an update that fails is removed.
//
// The delegate also observes three distributed notifications that the
// install side posts for a bundle ("ORVTessary_app_path"); it acts only on
// those for the running bundle: "ORV_TESSARY_UPDATE_FAILED" (alert "Update
// failed because REASON", terminate) and "ORV_TESSARY_UPDATE_COMPLETE"
// (launcher beside the bundle, terminate) remove .Updates/updaterFolder
// first, never through a link; "ORV_TESSARY_STARTING_UPDATE" changes
// nothing.
//
// Logger "com.orv.sb.ORVUpdateMac" (DEBUG "Update file downloaded
// successfully", ERROR "Error downloading update: URL", DEBUG "Exit called
// for: REASON", WARN for a refused second update, ERROR for a rejected
// archive); the system log (NSLog) tells the steps of the install.
#ifndef SOURCE_ORV_UPDATE_DELEGATE_H_
#define SOURCE_ORV_UPDATE_DELEGATE_H_

#include <log4cxx/logger.h>

#include <atomic>

#include "AppKit/AppKit.h"
#include "macos/scoped_nsobject.h"
#include "shared/update_keys.h"

class ORVUpdateDelegate : public NSObject {
 public:
  // Starts observing the three notifications and makes this delegate the
  // process-wide update target (the one progress_func feeds). Only an
  // archive signed with the publisher key built into the program is ever
  // installed.
  ORVUpdateDelegate* init();
  // The same with another publisher key (for tests and the stand-in).
  ORVUpdateDelegate* initWithPublisherKey(const orv::PublisherKey& publisherKey);

  // Main thread. Takes the main window out of full-screen mode, restores
  // the default presentation options and the normal window level, shows the
  // progress window and starts local_download: on a new thread. Always 3.
  // While an update runs (from this call until its download fails, or for
  // good once it has downloaded) a further call is refused: it logs a
  // warning, touches nothing and starts no thread.
  int downloadUpdate(NSString* url);
  // Whether an update runs (see downloadUpdate:).
  bool isUpdating() const { return updating.load(); }

  // Download thread: the whole transfer; downloadDidFinish: on success.
  void local_download(NSString* url);
  // Main thread: the received fraction into the progress controls.
  void updateDownloadUI();
  // Main thread (the argument is ignored): archive in place, alert, then
  // unzipFile: on a new thread. A download that cannot be moved into place
  // takes the failed download's road.
  void downloadDidFinish(NSObject* unused);
  // Unzip thread: check, unpack, check, install, start the launcher, exit:.
  // The archive is removed once unpacked or refused.
  void unzipFile(NSString* archivePath);
  // Main thread: alert "Error" with |message| shown as it is (never used
  // as a format), one button "Quit"; then the application terminates.
  void showErrorDialog(NSString* message);
  // Logs the reason and has the application terminate (carried out on the
  // main thread).
  void exit(NSString* reason);
  // Where the notification centre delivers (the main thread).
  void autoUpdaterNotification(NSNotification* notification);

  // One dictionary per live process, in the process table's order, of
  // three strings: "pname" (the bundle's CFBundleName, else the short
  // command name), "pid" and "uid". Autoreleased.
  NSArray* getBSDProcessList();
  // The Info.plist strings of the bundle whose program the process runs
  // (autoreleased); nil for a process that is no application.
  NSDictionary* infoForPID(int pid);

  static log4cxx::LoggerPtr logger;

 protected:
  // Stops observing and stops being the update target.
  void dealloc() override;

 private:
  // Starts the launcher at |path| without arguments and leaves it running;
  // a launch that cannot start goes to the system log.
  void startLauncher(NSString* path);
  // The unzip thread's end after a failure: alert with |message|, flags,
  // exit: with |reason|.
  void failUpdate(NSString* message, NSString* reason);
  // The end of a download that failed: the error line for |url|, the
  // download file removed, a later update accepted.
  void downloadFailed(const std::string& url);
  // Unzip thread: everything up to a checked unpacked update in
  // |unpackFolder|; false, with the reason logged and no .Updates left of
  // this update's making, on any failure.
  bool unpackUpdate(NSString* archivePath, NSString* unpackFolder);

  macos::scoped_nsobject<NSString> downloadURL;   // the current update's URL
  macos::scoped_nsobject<NSString> downloadPath;  // the current update's download file
  BOOL updateComplete = NO;                       // set when the unpack or the script fails
  BOOL updateSuccess = NO;                        // cleared when the unpack or the script fails
  orv::PublisherKey publisherKey;
  std::atomic<bool> updating{false};
};

// The FileDownloader hook: libcurl's progress meter on, with progress_func.
void attachCurlOptions(void* curl);

// libcurl's progress callback (download thread): with a known total, the
// counters take dlnow and dltotal and the progress display is posted to the
// main thread; dltotal 0 changes nothing. Always 0 (the transfer goes on).
int progress_func(void* clientp, double dltotal, double dlnow, double ultotal, double ulnow);

#endif  // SOURCE_ORV_UPDATE_DELEGATE_H_
