// BytesWriteHandler: the write handler behind a CEF stream writer that
// collects everything written into one growing memory buffer.
//
//   CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(size);
//   drag_data->GetFileContents(CefStreamWriter::CreateForHandler(handler));
//   // the bytes: handler->GetStorage(), handler->Tell() of them
#ifndef CEFCLIENT_BROWSER_BYTES_WRITE_HANDLER_H_
#define CEFCLIENT_BROWSER_BYTES_WRITE_HANDLER_H_

#include <cstddef>
#include <mutex>

#include "include/cef_stream.h"

namespace client {

class BytesWriteHandler : public CefWriteHandler {
 public:
  // Resizes a block as realloc does: null |block| allocates; null answers
  // failure and leaves the block as it was. Its blocks are freed with free.
  typedef void* (*Reallocate)(void* block, size_t size);

  // |grow| is both the first capacity and the least step by which the
  // buffer grows. When the first allocation fails the handler starts with
  // no buffer and capacity 0. The system's realloc serves unless another
  // |reallocate| is given.
  explicit BytesWriteHandler(size_t grow, Reallocate reallocate = nullptr);
  ~BytesWriteHandler() override;

  // Copies |size| * |n| bytes to the position and moves past them; answers
  // |n|. The buffer grows first when the bytes would reach its end (filling
  // it exactly counts), by the larger of the step and the bytes written.
  // Answers 0, keeping buffer, capacity and position, when it cannot grow.
  size_t Write(const void* ptr, size_t size, size_t n) override;
  // Positions anywhere from 0 to the capacity, which is the end of the
  // buffer, not of the bytes written: from the start (0), from the position
  // (1) or back from the end (2, whatever the offset's sign). Bytes passed
  // over that were never written read as 0. Answers 0, or -1 keeping the
  // position for a target outside the buffer or another |whence|.
  int Seek(int64 offset, int whence) override;
  int64 Tell() override;
  // Nothing to flush: answers 0.
  int Flush() override { return 0; }
  // Works in memory only.
  bool MayBlock() override { return false; }

  // The start of the buffer; the collected bytes are the first Tell() of
  // it. Read without the lock: call it once writing has finished.
  void* GetStorage() { return storage_; }

 private:
  // Makes room for |bytes| more at the position; false when it cannot.
  bool Reserve(size_t bytes);

  const size_t grow_step_;
  const Reallocate reallocate_;
  unsigned char* storage_ = nullptr;
  int64 capacity_ = 0;
  int64 write_position_ = 0;
  // Everything before it was written or zeroed: write_position_ <=
  // filled_end_ <= capacity_.
  int64 filled_end_ = 0;
  std::mutex storage_lock_;

  IMPLEMENT_REFCOUNTING(BytesWriteHandler);
};

}  // namespace client

#endif  // CEFCLIENT_BROWSER_BYTES_WRITE_HANDLER_H_
