// The download side: the transfer on its thread, libcurl's progress feeding
// the progress window, and the hand-over of the finished download.
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Source/orv_update_application.h"
#include "Source/orv_update_internal.h"
#include "shared/file_downloader.h"
#include "shared/url_passwords.h"

namespace {

std::atomic<ORVUpdateDelegate*> localSelf{nullptr};

// The update target's monitor, around the two counters.
std::mutex progressLock;
int64_t numberOfBytlesAlreadyDownloaded = 0;
int64_t sizeOfFileToBeDownloaded = 1;

const char kDownloadTemplate[] = "/tmp/orvupdateXXXXXX";
const char kArchiveName[] = "ORVPraxelonUpdater.zip";

// libcurl's byte count as an int64_t. A Content-Length near 2^63 comes as
// a double that no int64_t holds, and converting it would be undefined: it
// is clamped to the largest count.
int64_t ByteCount(double bytes) {
  constexpr double kBeyondInt64 = 9223372036854775808.0;  // 2^63
  if (!(bytes > 0)) return 0;
  if (bytes >= kBeyondInt64) return INT64_MAX;
  return static_cast<int64_t>(bytes);
}

ORVDownloadProgressApplication* ProgressApplication() {
  return dynamic_cast<ORVDownloadProgressApplication*>(NSApp());
}

}  // namespace

namespace orv_update {

ORVUpdateDelegate* UpdateTarget() { return localSelf.load(); }

void SetUpdateTarget(ORVUpdateDelegate* delegate) { localSelf.store(delegate); }

void ForgetUpdateTarget(ORVUpdateDelegate* delegate) {
  localSelf.compare_exchange_strong(delegate, nullptr);
}

void ResetProgress() {
  std::lock_guard<std::mutex> lock(progressLock);
  numberOfBytlesAlreadyDownloaded = 0;
  sizeOfFileToBeDownloaded = 1;
}

}  // namespace orv_update

void attachCurlOptions(void* curl) {
  curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_NOPROGRESS, 0L);
  // The progress callback with the sizes as doubles, which libcurl still
  // serves though it prefers the integer form now.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_PROGRESSFUNCTION, progress_func);
#pragma GCC diagnostic pop
}

int progress_func(void*, double dltotal, double dlnow, double, double) {
  if (dltotal == 0) return 0;
  ORVUpdateDelegate* target = NSRetain(orv_update::UpdateTarget());
  {
    std::lock_guard<std::mutex> lock(progressLock);
    numberOfBytlesAlreadyDownloaded = ByteCount(dlnow);
    sizeOfFileToBeDownloaded = ByteCount(dltotal);
  }
  if (target) {
    NSRunLoop::mainRunLoop()->perform([target] {
      target->updateDownloadUI();
      target->release();
    });
  }
  return 0;
}

void ORVUpdateDelegate::updateDownloadUI() {
  float ratio;
  {
    std::lock_guard<std::mutex> lock(progressLock);
    ratio = static_cast<float>(numberOfBytlesAlreadyDownloaded) /
            static_cast<float>(sizeOfFileToBeDownloaded);
  }
  // More received than announced must not read past 100%, nor overflow the
  // percentage's int.
  ratio = ratio > 0 ? std::min(ratio, 1.0f) : 0.0f;
  ORVDownloadProgressApplication* application = ProgressApplication();
  if (!application) return;
  if (NSTextField* amount = application->downloadProgressAmount()) {
    amount->setStringValue(NSString::stringWithFormat("%d%%", static_cast<int>(100.0f * ratio)));
  }
  if (NSProgressIndicator* bar = application->downloadProgressBar()) bar->setDoubleValue(ratio);
}

void ORVUpdateDelegate::local_download(NSString* url) {
  NSAutoreleasePool pool;
  const std::string address = url ? url->string() : std::string();
  downloadURL.reset(new NSString(address));
  downloadPath.reset();
  // Made exclusively: no file or link that already has the name is used.
  char name[sizeof(kDownloadTemplate)];
  std::memcpy(name, kDownloadTemplate, sizeof(kDownloadTemplate));
  const int fd = mkstemp(name);
  bool downloaded = false;
  if (fd < 0) {
    LOG4CXX_ERROR(logger, "Could not make a download file: " << std::strerror(errno));
  } else {
    close(fd);
    downloadPath.reset(new NSString(name));
    FileDownloader downloader(address, name);
    downloader.SetCurlOptCallback(attachCurlOptions);
    downloaded = downloader.Download();
  }
  if (downloaded) {
    performSelectorOnMainThread(&ORVUpdateDelegate::downloadDidFinish,
                                static_cast<NSObject*>(nullptr), false);
    LOG4CXX_DEBUG(logger, "Update file downloaded successfully");
    return;
  }
  downloadFailed(address);
}

void ORVUpdateDelegate::downloadFailed(const std::string& url) {
  LOG4CXX_ERROR(logger, "Error downloading update: " << HideUrlPasswords(url));
  // Nothing of a failed download is kept.
  if (downloadPath) unlink(downloadPath->UTF8String());
  updating.store(false);
}

void ORVUpdateDelegate::downloadDidFinish(NSObject*) {
  NSString* temporary = NSTemporaryDirectory();
  NSString* archive = temporary->stringByAppendingPathComponent(NSStr(kArchiveName));
  // Into the user's own temporary folder: what the unpack step reads is
  // this download, never a file someone else put under the archive's name.
  NSError* error = temporary->string().empty()
                       ? NSError::errorWithPOSIXCode(ENOENT, "the user's temporary folder")
                       : nullptr;
  if (error || !NSFileManager::defaultManager()->replaceItemAtURL(
                   NSURL::fileURLWithPath(archive), NSURL::fileURLWithPath(downloadPath.get()),
                   nullptr, 0, nullptr, &error)) {
    LOG4CXX_ERROR(logger, "Could not move the update to "
                              << archive->string() << ": "
                              << (error ? error->localizedDescription()->string() : ""));
    downloadFailed(downloadURL->string());
    return;
  }
  ORVDownloadProgressApplication* application = ProgressApplication();
  if (application && application->downloadProgressWindow()) {
    application->downloadProgressWindow()->orderOut(this);
  }
  macos::NSLog("Update has finished downloading. Showing dialog");
  orv_update::RunAlert(NSStr("Downloading Update"), NSStr("Download completed."),
                       NSStr("Quit and Install"));
  macos::NSLog("Processing update");
  NSThread::detachNewThreadSelector(&ORVUpdateDelegate::unzipFile, this, archive);
}
