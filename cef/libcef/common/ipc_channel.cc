/*
 * Carries length-prefixed frames over a connected stream socket. Outgoing frames are laid out in a
 * string by BeginFrame and EndFrame, directly or through AppendFrame, and SendFrames pushes the
 * string out; Receive reads the length, then that many payload bytes, through ReadExact. One
 * deadline, fixed when Receive starts, covers both reads.
 */
#include "libcef/common/ipc_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace cef_internal {
namespace {

using Clock = std::chrono::steady_clock;

// A frame's length before its payload: 4 bytes, little-endian.
const size_t kLengthSize = 4;

// Milliseconds left before |deadline|; -1 when there is no deadline.
int RemainingMs(bool has_deadline, Clock::time_point deadline) {
  // poll takes -1 as no limit. The cast drops fractions: 0.4 ms left gives 0, with which poll
  // returns at once but still reports data that is ready.
  if (!has_deadline) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

enum class Fill { kDone, kEof, kTimeout, kError };

// Reads exactly |size| bytes, waiting no longer than the deadline.
Fill ReadExact(int fd, char* data, size_t size, bool has_deadline, Clock::time_point deadline) {
  size_t done = 0;
  // A read may bring only part of the data, so the loop goes on from |done|. A |size| of 0 is done
  // at once, which is how an empty frame's payload succeeds.
  while (done < size) {
    pollfd pfd{fd, POLLIN, 0};
    int ready = poll(&pfd, 1, RemainingMs(has_deadline, deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Fill::kError;
    }
    if (ready == 0) return Fill::kTimeout;
    ssize_t n = read(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      // A peer that died with unread data gives a reset, not an end of file.
      return errno == ECONNRESET && done == 0 ? Fill::kEof : Fill::kError;
    }
    if (n == 0) return Fill::kEof;
    done += static_cast<size_t>(n);
  }
  return Fill::kDone;
}

}  // namespace

IpcChannel::IpcChannel(int fd) : fd_(fd) {}

IpcChannel::~IpcChannel() {
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<IpcChannel> IpcChannel::CreatePair(int* child_fd) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
  // Only the child's end may survive exec.
  fcntl(fds[1], F_SETFD, 0);
  *child_fd = fds[1];
  return std::make_unique<IpcChannel>(fds[0]);
}

bool IpcChannel::Send(const std::string& frame) {
  std::string data;
  data.reserve(4 + frame.size());
  return AppendFrame(frame, &data) && SendFrames(data);
}

bool IpcChannel::AppendFrame(const std::string& frame, std::string* data) {
  if (frame.size() > kMaxFrameSize) return false;
  const size_t payload_start = BeginFrame(data);
  *data += frame;
  return EndFrame(payload_start, kMaxFrameSize, data);
}

size_t IpcChannel::BeginFrame(std::string* data) {
  data->append(kLengthSize, '\0');
  // An index rather than a pointer, so it stays valid when |data| grows and moves.
  return data->size();
}

bool IpcChannel::EndFrame(size_t payload_start, size_t max_size, std::string* data) {
  const size_t size = data->size() - payload_start;
  if (size > std::min(max_size, kMaxFrameSize)) {
    // Cuts back to before the length bytes, leaving earlier frames in |data| intact.
    data->resize(payload_start - kLengthSize);
    return false;
  }
  // Lowest byte first: 300 (0x12C) is stored as 2C 01 00 00.
  for (size_t k = 0; k < kLengthSize; ++k)
    (*data)[payload_start - kLengthSize + k] = static_cast<char>((size >> (8 * k)) & 0xff);
  return true;
}

bool IpcChannel::SendFrames(const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // send may accept only part of the data; MSG_NOSIGNAL turns a vanished peer into an error
    // return.
    ssize_t n = send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

IpcChannel::ReadStatus IpcChannel::Receive(std::string* frame, int timeout_ms) {
  const bool has_deadline = timeout_ms >= 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(has_deadline ? timeout_ms : 0);
  unsigned char header[4];
  switch (ReadExact(fd_, reinterpret_cast<char*>(header), sizeof(header), has_deadline, deadline)) {
    case Fill::kDone:
      break;
    case Fill::kEof:
      return ReadStatus::kClosed;
    case Fill::kTimeout:
      return ReadStatus::kTimeout;
    case Fill::kError:
      return ReadStatus::kBroken;
  }
  uint32_t size = 0;
  // Takes the highest byte first, undoing EndFrame: 2C 01 00 00 gives 0, 0, 1, then 300.
  for (int i = 3; i >= 0; --i) size = (size << 8) | header[i];
  // Must come before assign, or a corrupt length could ask for nearly 4 GiB.
  if (size > kMaxFrameSize) return ReadStatus::kBroken;
  frame->assign(size, '\0');
  switch (ReadExact(fd_, &(*frame)[0], size, has_deadline, deadline)) {
    case Fill::kDone:
      return ReadStatus::kFrame;
    case Fill::kTimeout:
      return ReadStatus::kTimeout;
    // A payload was promised, so end of file here is a break, not an orderly close.
    case Fill::kEof:
    case Fill::kError:
      return ReadStatus::kBroken;
  }
  return ReadStatus::kBroken;
}

}  // namespace cef_internal
