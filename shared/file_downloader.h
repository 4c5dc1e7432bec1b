// Fetches one URL with libcurl's easy interface, writing the response body
// into a file (file mode) or appending it to the class-wide string buffer_
// (string mode). Every request carries a fixed User-Agent line and goes
// through the proxy named by the configuration setting "httpsProxy" when that
// setting is not empty. Redirects are not followed (the redirect response's
// own body is what gets written); there is no overall time limit, so a slow
// but moving transfer completes. Every transfer ends all the same: one that
// cannot connect within kConnectTimeLimit, or that receives less than
// kLowSpeedLimit bytes a second for kLowSpeedTime, fails (a server that never
// answers or trickles must not hold the caller for ever), and so does a body
// larger than kMaxDownloadBytes (a server must not fill the disk): an
// announced Content-Length above it is refused before any of the body is
// written, and a body without one stops where it would grow past it. An HTTP
// status of 400 or above fails the transfer.
//
// Use: construct, optionally SetCurlOptCallback, Download once, destroy.
// Download blocks its caller for the whole transfer; the write callbacks,
// libcurl's progress callback and the hook all run on the calling thread.
// Download calls from several threads are served one after the other.
//
// Logger "com.orv.sb.FileDownloader": DEBUG "Setting up curl request" before
// each request; ERROR "Got CURL Error on file download: " followed by
// libcurl's text (curl_easy_strerror) for a failed transfer; ERROR "Could not
// write the downloaded file " followed by the path when libcurl succeeded but
// the file could not be created or completely written; ERROR "The download
// is larger than N bytes; stopping it" when a body without a Content-Length
// grows past the size limit N (libcurl's text for the write error follows).
#ifndef SHARED_FILE_DOWNLOADER_H_
#define SHARED_FILE_DOWNLOADER_H_

#include <log4cxx/logger.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

class FileDownloader {
 public:
  // The hook: receives the libcurl easy handle (CURL*) as an untyped
  // pointer, on the thread that calls Download, after every option of the
  // downloader is set and just before the transfer starts. It may set
  // further options or replace the downloader's own (e.g. CURLOPT_NOPROGRESS
  // 0 with CURLOPT_PROGRESSFUNCTION and CURLOPT_PROGRESSDATA to follow the
  // transfer). It must not perform, reset or clean up the handle, and
  // anything it hands to libcurl (data pointers, header lists) must outlive
  // Download. It must not replace CURLOPT_WRITEDATA without the write
  // function (the downloader's own takes its own target), nor start another
  // Download (transfers are served one at a time, so that one would wait
  // forever). A plain function pointer: context reaches it through
  // CURLOPT_PROGRESSDATA or the like, not through the downloader. Callbacks
  // it installs run on the same thread, during Download; a progress
  // callback that answers non-zero ends the transfer, and Download returns
  // false.
  typedef void (*CurlOptCallback)(void* curl);

  // File mode: the body of |url| (passed to libcurl unchanged) goes into the
  // file at |path|, which each Download creates or truncates first.
  FileDownloader(std::string url, std::string path);
  // String mode: the body of |url| is appended to buffer_.
  explicit FileDownloader(std::string url);
  ~FileDownloader();

  FileDownloader(const FileDownloader&) = delete;
  FileDownloader& operator=(const FileDownloader&) = delete;

  // Stores the hook (none after construction); a later call replaces it.
  void SetCurlOptCallback(CurlOptCallback callback);

  // The limits every transfer of the process runs with.
  struct Limits {
    // Connecting (proxy included) may take this long.
    std::chrono::milliseconds connect;
    // Receiving less than kLowSpeedLimit bytes a second for this long ends
    // the transfer (libcurl counts it in whole seconds).
    std::chrono::seconds lowSpeed;
    // The largest body taken, in bytes (0: none but an empty one).
    uint64_t maxBytes;
  };
  static constexpr std::chrono::milliseconds kConnectTimeLimit{30000};
  static constexpr long kLowSpeedLimit = 1024;  // bytes a second
  static constexpr std::chrono::seconds kLowSpeedTime{30};
  static constexpr uint64_t kMaxDownloadBytes = uint64_t{2} << 30;  // 2 GiB
  // Class-wide, so that tests can shorten them for downloaders they do not
  // construct themselves (the self-updater's); transfers that start later
  // use them.
  static void SetLimits(const Limits& limits);
  static Limits DefaultLimits() { return {kConnectTimeLimit, kLowSpeedTime, kMaxDownloadBytes}; }

  // Runs the transfer. True when libcurl reports it complete (CURLE_OK) and,
  // in file mode, the whole body is in the file. False for an empty URL
  // (libcurl untouched), when libcurl cannot make a handle, for any transfer
  // error (name resolution, connection, TLS, HTTP status >= 400, write
  // refused, a time or size limit reached), and when the file cannot be
  // created or written. In file mode the file exists, possibly empty, after
  // every call whose path can be created, and it is closed and released
  // before Download returns.
  bool Download();

  // libcurl write callbacks. |target| is the std::ofstream (fileWriter) or
  // std::string (stringWriter) to write to. They take size * count bytes and
  // answer that number; they answer 0, which makes libcurl end the transfer
  // with a write error, when |target| is null or the stream refuses the
  // bytes.
  static size_t fileWriter(char* data, size_t size, size_t count, void* target);
  static size_t stringWriter(char* data, size_t size, size_t count, void* target);

  // Target of string mode: empty at program start; each string-mode
  // transfer appends to it and nothing clears it.
  static std::string buffer_;
  static log4cxx::LoggerPtr logger;

 private:
  friend class FileDownloaderTestPeer;

  enum Mode { kStringMode = 0, kFileMode = 1 };

  // What libcurl's write callback is given: the writer of the mode with its
  // target, and the size limit with what the body has brought so far.
  struct BoundedTarget {
    size_t (*writer)(char* data, size_t size, size_t count, void* target);
    void* target;
    uint64_t maxBytes;
    uint64_t received;
  };
  // Hands the bytes to the mode's writer while the body stays within the
  // limit; answers 0 (a write error that ends the transfer), writing
  // nothing, for bytes that would take it past.
  static size_t boundedWriter(char* data, size_t size, size_t count, void* target);

  // Steps from libcurl's global set-up to its release; the transfer's result.
  bool Transfer();
  // Closes and releases file_; false when it could not be created or
  // written. True in string mode.
  static bool ReleaseFile();

  int mode_;
  std::string url_;
  std::string path_;
  CurlOptCallback curlOptCallback_;

  // The output stream of the file-mode transfer in progress; none between
  // transfers. Class-wide, hence transferLock_.
  static std::ofstream* file_;
  static std::mutex transferLock_;
  // Read when a transfer starts; apart from transferLock_ so that setting
  // them never waits for a transfer.
  static std::mutex limitsLock_;
  static Limits limits_;
};

#endif  // SHARED_FILE_DOWNLOADER_H_
