// The commands of the browser application's update road:
//   {"do":"config","text":T}         ApplyConfiguration in this process
//   {"do":"download","url":U,"path":P}  one FileDownloader
//   {"do":"download_limits","connect_ms":C,"low_speed_seconds":S[,"max_bytes":M]}
//                                    the limits of later downloads (without
//                                    max_bytes, the largest size allowed)
//   {"do":"updater"}                 creates the ORVUpdateDelegate
//   {"do":"update","url":U}          downloadUpdate:, then the main run loop
//                                    until the application terminates or a
//                                    failed download's thread has ended
//   {"do":"run","seconds":S}         the main run loop for S seconds or until
//                                    the application terminates
// each answering {"result":V} where it has a result.
#include <chrono>
#include <cstdint>

#include "AppKit/AppKit.h"
#include "Source/orv_update_delegate.h"
#include "shared/file_downloader.h"
#include "shared/orv_configuration.h"
#include "stand_in.h"
#include "update_transcript.h"

namespace stand_in {
namespace {

orv::PublisherKey& Key() {
  static orv::PublisherKey key = orv::BuiltInPublisherKey();
  return key;
}

// Whether --publisher-key gave another key than the built-in one.
bool otherKey = false;

// The browser application keeps its one updater for the life of the process.
ORVUpdateDelegate* updater = nullptr;

ORVUpdateDelegate* Updater() {
  if (!updater) {
    // Shown before the updater acts on them.
    ShowDistributedNotifications();
    updater = otherKey ? (new ORVUpdateDelegate())->initWithPublisherKey(Key())
                       : (new ORVUpdateDelegate())->init();
  }
  return updater;
}

// The longest wait a scenario line may ask for: a day, far beyond any test
// and well within what the clock and a long hold.
constexpr double kLongestWaitSeconds = 86400;

void RunUntil(std::chrono::steady_clock::time_point limit) {
  if (!NSApp()->isTerminated()) NSRunLoop::mainRunLoop()->runUntil(limit);
}

ORV_STAND_IN_COMMAND("config", ORV_KEYS("text"), [](const Json::Value& command) {
  InstallUpdateTranscript();
  Required(command, "text");
  const std::string text = Text(command, "text", "");
  Emit("result", ORVConfiguration::get()->ApplyConfiguration(text));
});

ORV_STAND_IN_COMMAND("download", ORV_KEYS("url", "path"), [](const Json::Value& command) {
  InstallUpdateTranscript();
  Required(command, "url");
  Required(command, "path");
  FileDownloader downloader(Text(command, "url", ""), Text(command, "path", ""));
  Emit("result", downloader.Download());
});

ORV_STAND_IN_COMMAND("download_limits", ORV_KEYS("connect_ms", "low_speed_seconds", "max_bytes"),
                     [](const Json::Value& command) {
                       Required(command, "connect_ms");
                       Required(command, "low_speed_seconds");
                       // Only shorter than the default: a scenario cannot lift the size limit.
                       constexpr double kMaxBytes = FileDownloader::kMaxDownloadBytes;
                       FileDownloader::SetLimits(
                           {std::chrono::milliseconds(static_cast<long>(
                                NumberIn(command, "connect_ms", 0, 0, kLongestWaitSeconds * 1000))),
                            std::chrono::seconds(static_cast<long>(
                                NumberIn(command, "low_speed_seconds", 0, 0, kLongestWaitSeconds))),
                            static_cast<uint64_t>(
                                NumberIn(command, "max_bytes", kMaxBytes, 0, kMaxBytes))});
                     });

ORV_STAND_IN_COMMAND("updater", ORV_KEYS(), [](const Json::Value&) {
  InstallUpdateTranscript();
  Updater();
});

ORV_STAND_IN_COMMAND("update", ORV_KEYS("url"), [](const Json::Value& command) {
  InstallUpdateTranscript();
  Required(command, "url");
  const std::string url = Text(command, "url", "");
  ORVUpdateDelegate* delegate = Updater();
  Emit("result", delegate->downloadUpdate(NSStr(url)));
  while (!NSApp()->isTerminated() && delegate->isUpdating()) {
    RunUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
  }
  // The update's threads finish their last lines before the run goes on.
  NSThread::waitForDetachedThreads();
});

ORV_STAND_IN_COMMAND("run", ORV_KEYS("seconds"), [](const Json::Value& command) {
  InstallUpdateTranscript();
  Required(command, "seconds");
  const double seconds = NumberIn(command, "seconds", 0, 0, kLongestWaitSeconds);
  RunUntil(std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(seconds)));
});

}  // namespace

const orv::PublisherKey& PublisherKey() { return Key(); }

void SetPublisherKey(const orv::PublisherKey& key) {
  Key() = key;
  otherKey = true;
}

}  // namespace stand_in
