#include "cefclient/browser/bytes_write_handler.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace client {
namespace {

void* SystemReallocate(void* block, size_t size) { return std::realloc(block, size); }

// Whether a buffer of |bytes| bytes fits both size_t and int64.
bool Representable(uint64_t bytes) {
  return bytes <= std::numeric_limits<size_t>::max() &&
         bytes <= static_cast<uint64_t>(std::numeric_limits<int64>::max());
}

}  // namespace

BytesWriteHandler::BytesWriteHandler(size_t grow, Reallocate reallocate)
    : grow_step_(grow), reallocate_(reallocate ? reallocate : &SystemReallocate) {
  if (grow > 0 && Representable(grow)) {
    storage_ = static_cast<unsigned char*>(reallocate_(nullptr, grow));
    if (storage_) capacity_ = static_cast<int64>(grow);
  }
}

BytesWriteHandler::~BytesWriteHandler() { std::free(storage_); }

bool BytesWriteHandler::Reserve(size_t bytes) {
  const uint64_t capacity = static_cast<uint64_t>(capacity_);
  // Reaching the end exactly grows too.
  if (bytes < capacity - static_cast<uint64_t>(write_position_)) return true;
  const uint64_t step = std::max<uint64_t>(grow_step_, bytes);
  // Nothing to add: only a zero-byte write with a zero step gets here, and
  // realloc to an unchanged size would gain nothing.
  if (step == 0) return true;
  if (step > std::numeric_limits<uint64_t>::max() - capacity || !Representable(capacity + step)) {
    return false;
  }
  void* grown = reallocate_(storage_, static_cast<size_t>(capacity + step));
  if (!grown) return false;
  storage_ = static_cast<unsigned char*>(grown);
  capacity_ = static_cast<int64>(capacity + step);
  return true;
}

size_t BytesWriteHandler::Write(const void* ptr, size_t size, size_t n) {
  if (size != 0 && n > std::numeric_limits<size_t>::max() / size) return 0;
  const size_t bytes = size * n;
  if (bytes > 0 && !ptr) return 0;
  std::lock_guard<std::mutex> hold(storage_lock_);
  if (!Reserve(bytes)) return 0;
  if (bytes > 0) std::memcpy(storage_ + write_position_, ptr, bytes);
  write_position_ += static_cast<int64>(bytes);
  filled_end_ = std::max(filled_end_, write_position_);
  return n;
}

int BytesWriteHandler::Seek(int64 offset, int whence) {
  std::lock_guard<std::mutex> hold(storage_lock_);
  int64 target;
  switch (whence) {
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      // Compared before adding, so a huge offset cannot overflow.
      if (offset > capacity_ - write_position_ || offset < -write_position_) return -1;
      target = write_position_ + offset;
      break;
    case SEEK_END: {
      const uint64_t back =
          offset < 0 ? 0 - static_cast<uint64_t>(offset) : static_cast<uint64_t>(offset);
      if (back > static_cast<uint64_t>(capacity_)) return -1;
      target = capacity_ - static_cast<int64>(back);
      break;
    }
    default:
      return -1;
  }
  if (target < 0 || target > capacity_) return -1;
  // A hole left behind the bytes written reads as 0; nothing else is
  // touched before it is written, so untouched capacity costs no memory.
  if (target > filled_end_) {
    std::memset(storage_ + filled_end_, 0, static_cast<size_t>(target - filled_end_));
    filled_end_ = target;
  }
  write_position_ = target;
  return 0;
}

int64 BytesWriteHandler::Tell() {
  std::lock_guard<std::mutex> hold(storage_lock_);
  return write_position_;
}

}  // namespace client
