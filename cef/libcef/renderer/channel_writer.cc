/*
 * Collects frames in one buffer and hands them to the channel in a single send, log lines ahead of
 * the message that follows them. The methods ending in Locked need mutex_ held by their caller. A
 * send empties the buffer whether or not it succeeds, so frames are not tried again.
 */
#include "libcef/renderer/channel_writer.h"

#include <cstdio>

namespace cef_internal {

bool ChannelWriter::AppendLocked(IpcType type, const std::string& frame) {
  if (frame.size() > max_frame_size_ || !IpcChannel::AppendFrame(frame, &waiting_)) {
    ReportDropped(type, frame.size());
    return false;
  }
  return true;
}

void ChannelWriter::ReportDropped(IpcType type, size_t size) const {
  std::fprintf(stderr,
               "renderer: a message (type %d) of %zu bytes is over the channel's cap of "
               "%zu bytes and was dropped\n",
               static_cast<int>(type), size, max_frame_size_);
}

bool ChannelWriter::FlushLocked() {
  if (waiting_.empty()) return true;
  const bool sent = channel_->SendFrames(waiting_);
  waiting_.clear();
  // Clearing does not give memory back, so a buffer that grew for one large message is asked to
  // shrink.
  if (waiting_.capacity() > kMaxWaitingBytes) waiting_.shrink_to_fit();
  return sent;
}

bool ChannelWriter::Post(const IpcMessage& message) {
  std::string frame;
  bool appended = false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (EncodeIpcMessage(message, &frame)) {
    appended = AppendLocked(message.type, frame);
  } else {
    std::fprintf(stderr, "renderer: a message (type %d) nests too deeply and was dropped\n",
                 static_cast<int>(message.type));
  }
  // The flush is the left operand so that waiting log lines go out even when this message was
  // dropped; the other way round, && would skip it.
  return FlushLocked() && appended;
}

void ChannelWriter::PostLogLine(const std::string& severity, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Encoded in place behind the waiting frames: a line is not copied again.
  const size_t payload_start = IpcChannel::BeginFrame(&waiting_);
  EncodeIpcLogLine(severity, message, &waiting_);
  const size_t size = waiting_.size() - payload_start;
  if (!IpcChannel::EndFrame(payload_start, max_frame_size_, &waiting_))
    ReportDropped(IpcType::kLog, size);
  if (waiting_.size() > kMaxWaitingBytes) FlushLocked();
}

void ChannelWriter::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  FlushLocked();
}

}  // namespace cef_internal
