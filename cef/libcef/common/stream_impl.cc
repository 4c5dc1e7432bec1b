#include "libcef/common/stream_impl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace cef_internal {

CefFileWriter::CefFileWriter(FILE* file) : file_(file) {
  // Unbuffered, so that a failing write (a full disk) shows in the count
  // that Write answers instead of being lost when the file closes.
  setvbuf(file_, nullptr, _IONBF, 0);
}

CefFileWriter::~CefFileWriter() { fclose(file_); }

size_t CefFileWriter::Write(const void* ptr, size_t size, size_t n) {
  if (!ptr) return 0;
  return fwrite(ptr, size, n, file_);
}

int CefFileWriter::Seek(int64 offset, int whence) {
  return fseeko(file_, static_cast<off_t>(offset), whence);
}

int64 CefFileWriter::Tell() { return ftello(file_); }

int CefFileWriter::Flush() { return fflush(file_); }

CefHandlerWriter::CefHandlerWriter(CefRefPtr<CefWriteHandler> handler)
    : handler_(std::move(handler)) {}

}  // namespace cef_internal

CefRefPtr<CefStreamWriter> CefStreamWriter::CreateForFile(const CefString& file_name) {
  const std::string path = file_name.ToString();
  // A path with a NUL in it would open a shorter path than the one asked.
  if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
  // Made here or not at all; O_NONBLOCK so that no open can wait, and
  // O_CLOEXEC so that programs started meanwhile do not inherit it.
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info;
  FILE* file = nullptr;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    return nullptr;
  }
  return new cef_internal::CefFileWriter(file);
}

CefRefPtr<CefStreamWriter> CefStreamWriter::CreateForHandler(CefRefPtr<CefWriteHandler> handler) {
  if (!handler) return nullptr;
  return new cef_internal::CefHandlerWriter(std::move(handler));
}
