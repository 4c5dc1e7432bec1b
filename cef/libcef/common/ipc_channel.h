// One end of the stream socket that joins the browser process and a renderer.
// The socket carries frames: a 4-byte little-endian payload length, then the
// payload. Both processes are single-threaded users of their end.
#ifndef CEF_LIBCEF_COMMON_IPC_CHANNEL_H_
#define CEF_LIBCEF_COMMON_IPC_CHANNEL_H_

#include <memory>
#include <string>

namespace cef_internal {

class IpcChannel {
 public:
  // Frames larger than this are refused on both ends: a length beyond it can
  // only come from a corrupted stream.
  static constexpr size_t kMaxFrameSize = 256u << 20;

  enum class ReadStatus {
    kFrame,    // a whole frame was read
    kClosed,   // the peer closed the channel between frames
    kTimeout,  // no whole frame within the time allowed
    kBroken,   // read error, oversized length, or the peer left mid-frame
  };

  // Takes ownership of |fd|, a connected stream socket.
  explicit IpcChannel(int fd);
  ~IpcChannel();  // closes the socket
  IpcChannel(const IpcChannel&) = delete;
  IpcChannel& operator=(const IpcChannel&) = delete;

  // Creates a connected pair. |child_fd| is the raw other end, left
  // inheritable (no close-on-exec) for a process about to be started; the
  // caller closes it once the child has it. Returns null on failure.
  static std::unique_ptr<IpcChannel> CreatePair(int* child_fd);

  // Writes one frame whole. False when the peer is gone or |frame| is too
  // large; never raises SIGPIPE.
  bool Send(const std::string& frame);

  // Appends |frame| as it goes on the wire (length, then payload) to |data|,
  // so that several frames can go out in one SendFrames. False, with |data|
  // unchanged, when |frame| is larger than kMaxFrameSize.
  static bool AppendFrame(const std::string& frame, std::string* data);
  // The same for a payload encoded in place at the end of |data|: BeginFrame
  // appends room for the length and returns where the payload starts;
  // EndFrame fills in the length, or takes the frame back out and returns
  // false when its payload is larger than |max_size| (at most kMaxFrameSize).
  static size_t BeginFrame(std::string* data);
  static bool EndFrame(size_t payload_start, size_t max_size, std::string* data);
  // Writes |data|, frames made by AppendFrame, whole in one go. False when
  // the peer is gone; never raises SIGPIPE.
  bool SendFrames(const std::string& data);

  // Reads the next frame into |frame|. |timeout_ms| < 0 waits without limit.
  // After kTimeout or kBroken the stream may be out of step: the caller ends
  // the channel instead of reading on.
  ReadStatus Receive(std::string* frame, int timeout_ms);

 private:
  int fd_;
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_IPC_CHANNEL_H_
