#include "shared/file_downloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "shared/orv_configuration.h"

std::string FileDownloader::buffer_;
log4cxx::LoggerPtr FileDownloader::logger = log4cxx::Logger::getLogger("com.orv.sb.FileDownloader");
std::ofstream* FileDownloader::file_ = nullptr;
std::mutex FileDownloader::transferLock_;
std::mutex FileDownloader::limitsLock_;
FileDownloader::Limits FileDownloader::limits_ = FileDownloader::DefaultLimits();

namespace {

// The file's buffer, and the pieces fileWriter hands to the stream: libstdc++
// writes a piece of 1 KiB or more straight to the file, around the buffer.
// Smaller pieces fill the buffer, so the file gets one system write per MiB
// instead of one per libcurl chunk (16 KiB).
const size_t kFileBufferSize = 1 << 20;
const size_t kPieceSize = 1000;

const char kUserAgentHeader[] =
    "User-Agent: Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 "
    "(KHTML, like Gecko) Chrome/27.0.1453.93 Safari/537.36";

}  // namespace

FileDownloader::FileDownloader(std::string url, std::string path)
    : mode_(kFileMode), url_(std::move(url)), path_(std::move(path)), curlOptCallback_(nullptr) {}

FileDownloader::FileDownloader(std::string url)
    : mode_(kStringMode), url_(std::move(url)), curlOptCallback_(nullptr) {}

FileDownloader::~FileDownloader() = default;

void FileDownloader::SetCurlOptCallback(CurlOptCallback callback) { curlOptCallback_ = callback; }

void FileDownloader::SetLimits(const Limits& limits) {
  std::lock_guard<std::mutex> lock(limitsLock_);
  limits_ = limits;
}

bool FileDownloader::Download() {
  // file_ is class-wide: a second transfer at the same time would write
  // into, and release, the first one's stream.
  std::lock_guard<std::mutex> oneTransfer(transferLock_);
  // Outlives file_, which is released below.
  std::vector<char> fileBuffer(mode_ == kFileMode ? kFileBufferSize : 0);
  // Created before any check, so the file exists after every call.
  if (mode_ == kFileMode) {
    file_ = new std::ofstream;
    file_->rdbuf()->pubsetbuf(fileBuffer.data(), fileBuffer.size());
    file_->open(path_, std::ios::out | std::ios::binary | std::ios::trunc);
  }
  const bool transferred = !url_.empty() && Transfer();
  const bool stored = ReleaseFile();
  if (transferred && !stored) {
    LOG4CXX_ERROR(logger, "Could not write the downloaded file " << path_);
  }
  return transferred && stored;
}

bool FileDownloader::Transfer() {
  curl_global_init(CURL_GLOBAL_ALL);
  CURL* curl = curl_easy_init();
  if (!curl) {
    curl_global_cleanup();
    return false;
  }
  LOG4CXX_DEBUG(logger, "Setting up curl request");
  curl_slist* headers = curl_slist_append(nullptr, kUserAgentHeader);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  Limits limits;
  {
    std::lock_guard<std::mutex> lock(limitsLock_);
    limits = limits_;
  }
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimit);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeed.count()));
  // libcurl refuses a larger Content-Length before the body; 0 would switch
  // its check off, and boundedWriter refuses every byte then anyway.
  if (limits.maxBytes > 0) {
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  }
  // Unset reads as empty; empty leaves libcurl's own proxy defaults alone.
  const std::string proxy = ORVConfiguration::get()->GetConfig("httpsProxy");
  if (!proxy.empty()) curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
  // A body without a Content-Length is stopped here, as it grows.
  BoundedTarget bounded = mode_ == kFileMode
                              ? BoundedTarget{fileWriter, file_, limits.maxBytes, 0}
                              : BoundedTarget{stringWriter, &buffer_, limits.maxBytes, 0};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, boundedWriter);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bounded);
  // Last, so the hook can also replace any option above.
  if (curlOptCallback_) curlOptCallback_(curl);
  const CURLcode result = curl_easy_perform(curl);
  if (result != CURLE_OK) {
    LOG4CXX_ERROR(logger, "Got CURL Error on file download: " << curl_easy_strerror(result));
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  curl_global_cleanup();
  return result == CURLE_OK;
}

bool FileDownloader::ReleaseFile() {
  if (!file_) return true;
  if (file_->is_open()) file_->close();
  const bool stored = !file_->fail();
  delete file_;
  file_ = nullptr;
  return stored;
}

size_t FileDownloader::boundedWriter(char* data, size_t size, size_t count, void* target) {
  auto* bounded = static_cast<BoundedTarget*>(target);
  const uint64_t bytes = static_cast<uint64_t>(size) * count;
  if (bytes > bounded->maxBytes - bounded->received) {
    LOG4CXX_ERROR(logger,
                  "The download is larger than " << bounded->maxBytes << " bytes; stopping it");
    return 0;
  }
  bounded->received += bytes;
  return bounded->writer(data, size, count, bounded->target);
}

size_t FileDownloader::fileWriter(char* data, size_t size, size_t count, void* target) {
  auto* file = static_cast<std::ofstream*>(target);
  if (!file) return 0;
  const size_t bytes = size * count;
  for (size_t done = 0; done < bytes; done += kPieceSize) {
    // A stream that cannot take the bytes ends the transfer instead of
    // leaving a short file behind a successful download.
    if (!file->write(data + done, std::min(kPieceSize, bytes - done))) return 0;
  }
  return bytes;
}

size_t FileDownloader::stringWriter(char* data, size_t size, size_t count, void* target) {
  auto* text = static_cast<std::string*>(target);
  if (!text) return 0;
  const size_t bytes = size * count;
  text->append(data, bytes);
  return bytes;
}
