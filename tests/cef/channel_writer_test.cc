// The renderer's writing end: log lines wait for the next message and go out
// with it, in the order they were posted; a message over the frame cap is
// dropped with a word on stderr.
#include "libcef/renderer/channel_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cef_internal {
namespace {

IpcMessage Text(IpcType type, const std::string& text) {
  IpcMessage message = MakeIpcMessage(type);
  message.fields->SetString(0, text);
  return message;
}

class ChannelWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int far_fd = -1;
    near_ = IpcChannel::CreatePair(&far_fd);
    ASSERT_TRUE(near_);
    far_ = std::make_unique<IpcChannel>(far_fd);
    writer_ = std::make_unique<ChannelWriter>(near_.get());
    small_writer_ = std::make_unique<ChannelWriter>(near_.get(), kSmallCap);
  }

  // The last text of each frame that can be read at once (a log line's
  // message, a message's only text).
  std::vector<std::string> Arrived() {
    std::vector<std::string> texts;
    std::string frame;
    while (far_->Receive(&frame, 0) == IpcChannel::ReadStatus::kFrame) {
      IpcMessage message;
      EXPECT_TRUE(DecodeIpcMessage(frame, &message));
      texts.push_back(IpcString(message, static_cast<int>(message.fields->GetSize()) - 1));
    }
    return texts;
  }

  std::unique_ptr<IpcChannel> near_, far_;
  // The same with a cap of a few bytes, so that going over it is cheap.
  static constexpr size_t kSmallCap = 100;
  std::unique_ptr<ChannelWriter> writer_, small_writer_;
};

TEST_F(ChannelWriterTest, LogLinesWaitForTheNextMessageAndKeepTheirPlace) {
  writer_->PostLogLine("INFO", "line 1");
  writer_->PostLogLine("INFO", "line 2");
  EXPECT_EQ(Arrived(), std::vector<std::string>{});
  ASSERT_TRUE(writer_->Post(Text(IpcType::kConsole, "message")));
  EXPECT_EQ(Arrived(), (std::vector<std::string>{"line 1", "line 2", "message"}));

  writer_->PostLogLine("INFO", "line 3");
  writer_->Flush();
  EXPECT_EQ(Arrived(), std::vector<std::string>{"line 3"});

  // A renderer that only logs holds little: past the bound the lines go.
  // Strings go as UTF-16: four such lines are just past the bound.
  const std::string long_line(ChannelWriter::kMaxWaitingBytes / 8, 'x');
  for (int i = 0; i < 5; ++i) writer_->PostLogLine("INFO", long_line);
  EXPECT_EQ(Arrived().size(), 4u);
}

TEST_F(ChannelWriterTest, AMessageOverTheFrameCapIsDroppedAndSaidSo) {
  small_writer_->PostLogLine("INFO", "before");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(small_writer_->Post(Text(IpcType::kConsole, std::string(kSmallCap, 'x'))));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("over the channel's cap of 100 bytes and was dropped"), std::string::npos)
      << said;
  EXPECT_EQ(Arrived(), std::vector<std::string>{"before"});
  // The writer goes on.
  EXPECT_TRUE(small_writer_->Post(Text(IpcType::kConsole, "after")));
  EXPECT_EQ(Arrived(), std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace cef_internal
