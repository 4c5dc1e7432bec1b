#include "libcef/renderer/channel_writer.h"

#include <cstdio>

namespace cef_internal {

bool ChannelWriter::AppendLocked(const IpcMessage& message) {
  std::string frame;
  if (!EncodeIpcMessage(message, &frame)) {
    std::fprintf(stderr, "renderer: a message (type %d) could not be encoded and was dropped\n",
                 static_cast<int>(message.type));
    return false;
  }
  if (frame.size() > max_frame_size_ ||
      !IpcChannel::AppendFrame(frame, &waiting_)) {
    std::fprintf(stderr,
                 "renderer: a message (type %d) of %zu bytes is over the channel's cap of "
                 "%zu bytes and was dropped\n",
                 static_cast<int>(message.type), frame.size(), max_frame_size_);
    return false;
  }
  return true;
}

bool ChannelWriter::FlushLocked() {
  if (waiting_.empty()) return true;
  const bool sent = channel_->SendFrames(waiting_);
  waiting_.clear();
  if (waiting_.capacity() > kMaxWaitingBytes) waiting_.shrink_to_fit();
  return sent;
}

bool ChannelWriter::Post(const IpcMessage& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool appended = AppendLocked(message);
  return FlushLocked() && appended;
}

void ChannelWriter::PostLogLine(const IpcMessage& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  AppendLocked(line);
  if (waiting_.size() > kMaxWaitingBytes) FlushLocked();
}

void ChannelWriter::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  FlushLocked();
}

}  // namespace cef_internal
