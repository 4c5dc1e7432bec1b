// Stream writers as CEF offers them: a writer onto a file, or onto a handler
// that the program supplies.
#ifndef CEF_INCLUDE_CEF_STREAM_H_
#define CEF_INCLUDE_CEF_STREAM_H_

#include "include/cef_base.h"

// Receives the writes of a CefStreamWriter made with CreateForHandler. Its
// methods may be called on any thread.
class CefWriteHandler : public virtual CefBase {
 public:
  // Writes |n| elements of |size| bytes from |ptr|. Returns the number of
  // elements written.
  virtual size_t Write(const void* ptr, size_t size, size_t n) = 0;
  // Moves the position by |offset| from SEEK_SET (0), SEEK_CUR (1) or
  // SEEK_END (2). Returns 0 on success, non-zero on failure.
  virtual int Seek(int64 offset, int whence) = 0;
  // The current position.
  virtual int64 Tell() = 0;
  // Returns 0 on success.
  virtual int Flush() = 0;
  // True when the handler may block on a file or the network, so it must not
  // be called on a thread that may not block.
  virtual bool MayBlock() = 0;
};

// A writer with the same five operations as CefWriteHandler.
class CefStreamWriter : public virtual CefBase {
 public:
  // A writer onto a new file at |file_name|. Null when the file cannot be
  // created, and when the name is taken by anything (a file, a link even to
  // nothing, a FIFO, a folder): that is never written over, followed or
  // waited for. The file closes when the writer's last reference goes.
  static CefRefPtr<CefStreamWriter> CreateForFile(const CefString& file_name);
  // A writer that hands every call to |handler|. Null for a null handler.
  static CefRefPtr<CefStreamWriter> CreateForHandler(CefRefPtr<CefWriteHandler> handler);

  virtual size_t Write(const void* ptr, size_t size, size_t n) = 0;
  virtual int Seek(int64 offset, int whence) = 0;
  virtual int64 Tell() = 0;
  virtual int Flush() = 0;
  virtual bool MayBlock() = 0;
};

#endif  // CEF_INCLUDE_CEF_STREAM_H_
