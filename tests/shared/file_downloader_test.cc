// FileDownloader against a real HTTP server on 127.0.0.1 and, for the proxy,
// Debian's tinyproxy; the configuration store is the process's own.
#include "shared/file_downloader.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/orv_configuration.h"
#include "tests/support/capturing_appender.h"
#include "tests/support/files.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/slow_http_server.h"
#include "tests/support/tinyproxy.h"

// Sees the class-wide stream that must be none between transfers.
class FileDownloaderTestPeer {
 public:
  static std::ofstream* file() { return FileDownloader::file_; }
};

namespace {

namespace fs = std::filesystem;
using orv_test::CapturingAppender;
using orv_test::HttpRequest;
using orv_test::HttpResponse;
using orv_test::LoopbackHttpServer;
using orv_test::ScratchFolder;
using orv_test::SlowHttpServer;
using orv_test::Tinyproxy;
using Lines = std::vector<std::string>;

const char kUserAgent[] =
    "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like "
    "Gecko) Chrome/27.0.1453.93 Safari/537.36";
const char kSetUpLine[] = "DEBUG Setting up curl request";
const uint64_t kBigSize = 8 << 20;

HttpResponse Route(const HttpRequest& request) {
  if (request.target.find("/ok") != std::string::npos) return {200, "OK", {}, "hello downloader"};
  if (request.target.find("/missing") != std::string::npos)
    return {404, "Not Found", {}, "no such page"};
  if (request.target.find("/moved") != std::string::npos)
    return {302, "Found", {{"Location", "/ok"}}, "redirect body"};
  if (request.target.find("/big") != std::string::npos) {
    HttpResponse big;
    big.generatedSize = kBigSize;
    return big;
  }
  return {200, "OK", {}, ""};  // "/empty"
}

std::string ErrorLine(CURLcode code) {
  return std::string("ERROR Got CURL Error on file download: ") + curl_easy_strerror(code);
}

using orv_test::ReadFile;

// A port on 127.0.0.1 where nothing listens.
uint16_t ClosedPort() {
  LoopbackHttpServer gone([](const HttpRequest&) { return HttpResponse(); });
  return gone.port();
}

// Descriptors of this process open on |path|.
int OpenDescriptors(const std::string& path) {
  int open = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == path) ++open;
  }
  return open;
}

// Proxy variables of the test's environment would change where libcurl
// connects; each test sets the ones it wants.
void ClearProxyEnvironment() {
  for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
    unsetenv(name);
}

class FileDownloaderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server_.port(), 0);
    ClearProxyEnvironment();
    ORVConfiguration::get()->SetStringConfig("httpsProxy", "");
    path_ = folder_ + "/download";
    log_ = std::make_shared<CapturingAppender>();
    FileDownloader::logger->addAppender(log_);
  }
  void TearDown() override {
    FileDownloader::SetLimits(FileDownloader::DefaultLimits());
    FileDownloader::logger->removeAppender(log_);
    ORVConfiguration::get()->SetStringConfig("httpsProxy", "");
  }

  bool Fetch(const std::string& url, FileDownloader::CurlOptCallback hook = nullptr) {
    FileDownloader downloader(url, path_);
    if (hook) downloader.SetCurlOptCallback(hook);
    return downloader.Download();
  }

  LoopbackHttpServer server_{Route};
  ScratchFolder scratch_;
  const std::string folder_ = scratch_.path();
  std::string path_;
  std::shared_ptr<CapturingAppender> log_;
};

TEST_F(FileDownloaderTest, WritesBodyWithFixedUserAgent) {
  ASSERT_TRUE(Fetch(server_.Url("/ok")));
  EXPECT_EQ(ReadFile(path_), "hello downloader");
  EXPECT_EQ(log_->lines, Lines{kSetUpLine});
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/ok");
  EXPECT_EQ(requests[0].Header("User-Agent"), kUserAgent);
  EXPECT_EQ(requests[0].Header("Via"), "");  // no proxy
}

TEST_F(FileDownloaderTest, RedirectIsNotFollowed) {
  ASSERT_TRUE(Fetch(server_.Url("/moved")));
  EXPECT_EQ(ReadFile(path_), "redirect body");
  EXPECT_EQ(server_.requests().size(), 1u);
}

// A hook as the self-updater's, whose progress callback stops the transfer.
int StopAtOnce(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return 1; }
void StoppingHook(void* curl) {
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &StopAtOnce);
}

// Failures leave the file there, truncated, and log libcurl's own text.
TEST_F(FileDownloaderTest, TransferErrorsLogCurlTextAndLeaveEmptyFile) {
  const struct {
    std::string url;
    FileDownloader::CurlOptCallback hook;
    CURLcode code;
  } cases[] = {
      {server_.Url("/missing"), nullptr, CURLE_HTTP_RETURNED_ERROR},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok", nullptr, CURLE_COULDNT_CONNECT},
      {"nosuchscheme://127.0.0.1/ok", nullptr, CURLE_UNSUPPORTED_PROTOCOL},
      {server_.Url("/big"), &StoppingHook, CURLE_ABORTED_BY_CALLBACK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::ofstream(path_) << "an older download";
    log_->lines.clear();
    EXPECT_FALSE(Fetch(c.url, c.hook));
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_EQ(ReadFile(path_), "");
    EXPECT_EQ(log_->lines, (Lines{kSetUpLine, ErrorLine(c.code)}));
  }
}

// Servers that never finish end the transfer by the limits in force (here
// far shorter than the defaults, which a hang would outlast): a connection
// that is never completed, no answer at all, and two bytes a second (which
// a rule of one byte a second would let run for ever).
TEST_F(FileDownloaderTest, TransfersThatStallEndByTheTimeLimits) {
  FileDownloader::SetLimits(
      {std::chrono::milliseconds(300), std::chrono::seconds(1), FileDownloader::kMaxDownloadBytes});
  const SlowHttpServer::Behaviour behaviours[] = {
      SlowHttpServer::kUnaccepted, SlowHttpServer::kSilent, SlowHttpServer::kDripping};
  for (SlowHttpServer::Behaviour behaviour : behaviours) {
    SCOPED_TRACE(behaviour);
    SlowHttpServer server(behaviour);
    ASSERT_NE(server.port(), 0);
    log_->lines.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Fetch(server.Url("/update.zip")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, FileDownloader::kLowSpeedTime / 2);
    EXPECT_EQ(log_->lines, (Lines{kSetUpLine, ErrorLine(CURLE_OPERATION_TIMEDOUT)}));
    EXPECT_EQ(server.accepted(), behaviour == SlowHttpServer::kUnaccepted ? 0 : 1);
    EXPECT_EQ(FileDownloaderTestPeer::file(), nullptr);
  }
  // The limits stop only what stalls: a fast body, and a slow one that keeps
  // moving for longer than the low-speed time (there is no overall limit).
  ASSERT_TRUE(Fetch(server_.Url("/big")));
  EXPECT_EQ(fs::file_size(path_), kBigSize);
  SlowHttpServer steady(SlowHttpServer::kSteady);
  ASSERT_TRUE(Fetch(steady.Url("/update.zip")));
  EXPECT_EQ(fs::file_size(path_), SlowHttpServer::kSteadySize);
}

// A body may be as large as the limit. An announced larger one is refused
// before any of it is written (the server sends it right behind the head);
// one without a Content-Length stops where it would grow past the limit.
TEST_F(FileDownloaderTest, BodiesLargerThanTheSizeLimitAreRefused) {
  SlowHttpServer endless(SlowHttpServer::kEndless);
  ASSERT_NE(endless.port(), 0);
  const uint64_t kMiB = 1 << 20;
  const auto tooLarge = [](uint64_t limit) {
    return "ERROR The download is larger than " + std::to_string(limit) + " bytes; stopping it";
  };
  const struct {
    std::string url;
    uint64_t maxBytes;
    bool ok;
    Lines errors;
    uint64_t leastWritten, mostWritten;
  } cases[] = {
      {server_.Url("/big"), kBigSize, true, {}, kBigSize, kBigSize},
      {server_.Url("/big"), kBigSize - 1, false, {ErrorLine(CURLE_FILESIZE_EXCEEDED)}, 0, 0},
      {endless.Url("/update.zip"),
       kMiB,
       false,
       {tooLarge(kMiB), ErrorLine(CURLE_WRITE_ERROR)},
       1,
       kMiB},
      {server_.Url("/empty"), 0, true, {}, 0, 0},
      // No Content-Length check at 0 (libcurl's would be off): the writer's.
      {server_.Url("/ok"), 0, false, {tooLarge(0), ErrorLine(CURLE_WRITE_ERROR)}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " within " + std::to_string(c.maxBytes));
    FileDownloader::SetLimits(
        {FileDownloader::kConnectTimeLimit, FileDownloader::kLowSpeedTime, c.maxBytes});
    log_->lines.clear();
    EXPECT_EQ(Fetch(c.url), c.ok);
    Lines expected{kSetUpLine};
    expected.insert(expected.end(), c.errors.begin(), c.errors.end());
    EXPECT_EQ(log_->lines, expected);
    EXPECT_GE(fs::file_size(path_), c.leastWritten);
    EXPECT_LE(fs::file_size(path_), c.mostWritten);
  }
  EXPECT_EQ(endless.accepted(), 1);
  // The string mode's buffer is held to the limit too.
  FileDownloader::buffer_.clear();
  EXPECT_FALSE(FileDownloader(endless.Url("/update.zip")).Download());
  EXPECT_LE(FileDownloader::buffer_.size(), kMiB);
  FileDownloader::buffer_.clear();
}

TEST_F(FileDownloaderTest, EmptyUrlFailsQuietlyWithEmptyFile) {
  std::ofstream(path_) << "an older download";
  EXPECT_FALSE(Fetch(""));
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(ReadFile(path_), "");
  EXPECT_EQ(log_->lines, Lines{});
}

// The file not being written is a failure even when the network side
// succeeded: with a body the write callback refuses it, without one the
// closed stream tells.
TEST_F(FileDownloaderTest, FileThatCannotBeWrittenFailsTheDownload) {
  path_ = folder_ + "/no-such-folder/download";
  EXPECT_FALSE(Fetch(server_.Url("/ok")));
  EXPECT_EQ(log_->lines, (Lines{kSetUpLine, ErrorLine(CURLE_WRITE_ERROR)}));
  log_->lines.clear();
  EXPECT_FALSE(Fetch(server_.Url("/empty")));
  EXPECT_EQ(log_->lines, (Lines{kSetUpLine, "ERROR Could not write the downloaded file " + path_}));
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(FileDownloaderTest, EveryPathReleasesTheFile) {
  const std::string urls[] = {server_.Url("/ok"), server_.Url("/missing"),
                              "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", ""};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    Fetch(url);
    EXPECT_EQ(FileDownloaderTestPeer::file(), nullptr);
    EXPECT_EQ(OpenDescriptors(path_), 0);
    // Closed means flushed: what arrived is all there.
    if (url == server_.Url("/ok")) {
      EXPECT_EQ(fs::file_size(path_), 16u);
    }
  }
}

// Progress as the self-updater follows it: through the hook.
struct Progress {
  static int calls;
  static curl_off_t lastNow, lastTotal;
  static int Record(void*, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    ++calls;
    lastNow = dlnow;
    lastTotal = dltotal;
    return 0;
  }
  static void Hook(void* curl) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Record);
  }
};
int Progress::calls = 0;
curl_off_t Progress::lastNow = 0;
curl_off_t Progress::lastTotal = 0;

TEST_F(FileDownloaderTest, BigBodyArrivesWholeWithProgressThroughHook) {
  ASSERT_TRUE(Fetch(server_.Url("/big"), &Progress::Hook));
  EXPECT_GT(Progress::calls, 1);
  EXPECT_EQ(Progress::lastNow, static_cast<curl_off_t>(kBigSize));
  EXPECT_EQ(Progress::lastTotal, static_cast<curl_off_t>(kBigSize));
  const std::string body = ReadFile(path_);
  ASSERT_EQ(body.size(), kBigSize);
  for (uint64_t i = 0; i < kBigSize; ++i) {
    if (body[i] != orv_test::GeneratedByte(i)) FAIL() << "byte " << i;
  }
}

// Replaces options of all three groups: failure on HTTP errors, the header
// list, and the proxy.
curl_slist* OtherAgent() {
  static curl_slist* list = curl_slist_append(nullptr, "User-Agent: hook");
  return list;
}
void OverridingHook(void* curl) {
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, OtherAgent());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
}
void NeverRunHook(void* curl) { curl_easy_setopt(curl, CURLOPT_URL, ""); }

TEST_F(FileDownloaderTest, HookRunsAfterTheOtherOptionsAndIsReplaceable) {
  ORVConfiguration::get()->SetStringConfig("httpsProxy",
                                           "http://127.0.0.1:" + std::to_string(ClosedPort()));
  FileDownloader downloader(server_.Url("/missing"), path_);
  downloader.SetCurlOptCallback(&NeverRunHook);
  downloader.SetCurlOptCallback(&OverridingHook);
  ASSERT_TRUE(downloader.Download());
  EXPECT_EQ(ReadFile(path_), "no such page");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("User-Agent"), "hook");
}

TEST_F(FileDownloaderTest, HttpsProxySettingSendsTransferThroughProxy) {
  Tinyproxy proxy;
  ASSERT_NE(proxy.port(), 0);
  ORVConfiguration::get()->SetStringConfig("httpsProxy", proxy.Url());
  ASSERT_TRUE(Fetch(server_.Url("/ok")));
  EXPECT_EQ(ReadFile(path_), "hello downloader");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].Header("Via").find("tinyproxy"), std::string::npos);
  EXPECT_EQ(requests[0].Header("User-Agent"), kUserAgent);
  EXPECT_NE(proxy.Log().find("GET " + server_.Url("/ok")), std::string::npos) << proxy.Log();
}

// No proxy option at all: libcurl's own default, here the environment's
// http_proxy, still applies (an empty option would switch it off).
TEST_F(FileDownloaderTest, EmptyHttpsProxySetsNoProxyOption) {
  Tinyproxy proxy;
  ASSERT_NE(proxy.port(), 0);
  setenv("http_proxy", proxy.Url().c_str(), 1);
  EXPECT_EQ(ORVConfiguration::get()->GetConfig("httpsProxy"), "");
  ASSERT_TRUE(Fetch(server_.Url("/ok")));
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].Header("Via").find("tinyproxy"), std::string::npos);
}

TEST_F(FileDownloaderTest, StringModeAppendsToTheClassWideBuffer) {
  FileDownloader::buffer_.clear();
  EXPECT_TRUE(FileDownloader(server_.Url("/ok")).Download());
  EXPECT_TRUE(FileDownloader(server_.Url("/moved")).Download());
  EXPECT_FALSE(FileDownloader(server_.Url("/missing")).Download());
  EXPECT_EQ(FileDownloader::buffer_, "hello downloaderredirect body");
  FileDownloader::buffer_.clear();
}

TEST(FileDownloaderWriters, NullTargetTakesNothing) {
  char data[] = "bytes";
  EXPECT_EQ(FileDownloader::fileWriter(data, 1, 5, nullptr), 0u);
  EXPECT_EQ(FileDownloader::stringWriter(data, 1, 5, nullptr), 0u);
}

// The class-wide stream allows one transfer at a time: callers on two
// threads are served one after the other, each into its own file.
TEST_F(FileDownloaderTest, TransfersOnTwoThreadsKeepTheirOwnFiles) {
  const std::string paths[] = {folder_ + "/first", folder_ + "/second"};
  bool results[2] = {false, false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back(
        [&, i] { results[i] = FileDownloader(server_.Url("/big"), paths[i]).Download(); });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(results[i]);
    EXPECT_EQ(fs::file_size(paths[i]), kBigSize);
  }
}

}  // namespace
