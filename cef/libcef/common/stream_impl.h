// The two stream writers behind CefStreamWriter's factories.
#ifndef CEF_LIBCEF_COMMON_STREAM_IMPL_H_
#define CEF_LIBCEF_COMMON_STREAM_IMPL_H_

#include <cstdio>

#include "include/cef_stream.h"

namespace cef_internal {

// Writes into an open file, which it owns and closes.
class CefFileWriter : public CefStreamWriter {
 public:
  explicit CefFileWriter(FILE* file);
  ~CefFileWriter() override;

  size_t Write(const void* ptr, size_t size, size_t n) override;
  int Seek(int64 offset, int whence) override;
  int64 Tell() override;
  int Flush() override;
  bool MayBlock() override { return true; }

 private:
  FILE* const file_;

  IMPLEMENT_REFCOUNTING(CefFileWriter);
};

// Hands every call to a CefWriteHandler.
class CefHandlerWriter : public CefStreamWriter {
 public:
  explicit CefHandlerWriter(CefRefPtr<CefWriteHandler> handler);

  size_t Write(const void* ptr, size_t size, size_t n) override {
    return handler_->Write(ptr, size, n);
  }
  int Seek(int64 offset, int whence) override { return handler_->Seek(offset, whence); }
  int64 Tell() override { return handler_->Tell(); }
  int Flush() override { return handler_->Flush(); }
  bool MayBlock() override { return handler_->MayBlock(); }

 private:
  const CefRefPtr<CefWriteHandler> handler_;

  IMPLEMENT_REFCOUNTING(CefHandlerWriter);
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_STREAM_IMPL_H_
