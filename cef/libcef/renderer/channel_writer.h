// The renderer's writing end of the channel to the browser process. Log lines
// wait and go out in the same write as the next other message, so a page
// that logs much costs one write per message rather than one per line, and
// the browser process still reads everything in the order it was posted.
#ifndef CEF_LIBCEF_RENDERER_CHANNEL_WRITER_H_
#define CEF_LIBCEF_RENDERER_CHANNEL_WRITER_H_

#include <mutex>
#include <string>

#include "libcef/common/ipc_channel.h"
#include "libcef/common/ipc_message.h"

namespace cef_internal {

class ChannelWriter {
 public:
  // Waiting log lines beyond this many bytes go out without waiting for a
  // message, so a renderer that only logs holds little.
  static constexpr size_t kMaxWaitingBytes = 64 * 1024;

  // |channel| must outlive the writer. Frames larger than |max_frame_size|
  // (at most the channel's own cap) are not sent.
  explicit ChannelWriter(IpcChannel* channel, size_t max_frame_size = IpcChannel::kMaxFrameSize)
      : channel_(channel), max_frame_size_(max_frame_size) {}

  // Writes the waiting log lines and |message| at once. A message larger
  // than the frame cap is dropped, and said so on stderr. False
  // when the channel is gone or the message was dropped. Any thread.
  bool Post(const IpcMessage& message);
  // Queues the log line (kLog with |severity| and |message|) to go out with
  // the next Post or Flush. Any thread.
  void PostLogLine(const std::string& severity, const std::string& message);
  // Writes the waiting log lines; call before the renderer waits for input
  // or ends. Any thread.
  void Flush();

 private:
  // Appends |frame|, a message of |type|, to waiting_; false, after saying
  // why on stderr, when it cannot go on the channel.
  bool AppendLocked(IpcType type, const std::string& frame);
  // Says on stderr that a message of |type| and |size| bytes was dropped.
  void ReportDropped(IpcType type, size_t size) const;
  bool FlushLocked();

  IpcChannel* const channel_;
  const size_t max_frame_size_;
  std::mutex mutex_;     // guards waiting_ and keeps writes whole and in order
  std::string waiting_;  // frames as they go on the wire
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_CHANNEL_WRITER_H_
