/*
 * Drives one renderer process through a scenario and records what it reports. Session::Run
 * launches the process, sends the init message and then the commands one by one; Perform sends a
 * message and reads replies until the renderer acknowledges it. Whatever else arrives goes to
 * Record, which writes to the transcript and may put answers in outgoing_, and Perform sends those
 * before the command counts as finished. Run stops at the first outcome other than kDone, then
 * ends the process and turns outcome and exit state into 0 or 1.
 */
#include "session.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>

#include "libcef/browser/message_router_browser_side.h"
#include "libcef/browser/renderer_launcher.h"
#include "libcef/common/ipc_message.h"

namespace orv_host {
namespace {

using cef_internal::IpcChannel;
using cef_internal::IpcMessage;
using cef_internal::IpcType;
using cef_internal::MakeIpcMessage;

const char kConfigRequest[] = "GetORVConfiguration";
const char kConfigAnswer[] = "SetORVConfiguration";
// How long a renderer may take to end once its channel is closed.
const int kExitTimeoutMs = 10000;

// How a scenario line ended. After kFailed the renderer is still in step and can be closed
// normally; kDied means that the channel is closed or unusable, and kHung that the deadline
// passed.
enum class Outcome { kDone, kFailed, kDied, kHung };

// A process message for the renderer, as the channel carries it.
IpcMessage Delivery(int browser, const std::string& name, CefRefPtr<CefListValue> args) {
  // The fields are the browser, the name and the arguments, in the same places where Record reads
  // them from the renderer's own process messages.
  IpcMessage message = MakeIpcMessage(IpcType::kProcessMessage);
  message.fields->SetInt(0, browser);
  message.fields->SetString(1, name);
  // The copy leaves the caller's list untouched by the message, and a null list is sent as an
  // empty one.
  message.fields->SetList(2, args ? args->Copy() : CefListValue::Create());
  return message;
}

// Field numbers and types are a contract with the renderer, so a change here needs the same change
// on the receiving side.
IpcMessage ToIpc(const Command& command) {
  // The channel names the main frame "".
  const std::string frame = command.frame == "main" ? std::string() : command.frame;
  IpcMessage message;
  switch (command.kind) {
    case Command::Kind::kBrowser:
      message = MakeIpcMessage(IpcType::kCreateBrowser);
      message.fields->SetInt(0, command.browser);
      break;
    case Command::Kind::kLoad:
      message = MakeIpcMessage(IpcType::kLoad);
      message.fields->SetInt(0, command.browser);
      message.fields->SetString(1, frame);
      message.fields->SetString(2, command.url);
      message.fields->SetString(3, command.script);
      break;
    case Command::Kind::kEval:
      message = MakeIpcMessage(IpcType::kEval);
      message.fields->SetInt(0, command.browser);
      message.fields->SetString(1, frame);
      message.fields->SetString(2, command.code);
      break;
    case Command::Kind::kDetached:
      message = MakeIpcMessage(IpcType::kEvalDetached);
      // Has no browser or frame, so the code takes field 0.
      message.fields->SetString(0, command.code);
      break;
    case Command::Kind::kSend:
      message = Delivery(command.browser, command.name, command.args);
      break;
    case Command::Kind::kFocus:
      message = MakeIpcMessage(IpcType::kFocus);
      message.fields->SetInt(0, command.browser);
      message.fields->SetString(1, frame);
      // The last branch stands for "none", since ParseScenario lets no other word through.
      message.fields->SetInt(2, command.node == "editable" ? cef_internal::kFocusEditable
                                : command.node == "plain"  ? cef_internal::kFocusPlain
                                                           : cef_internal::kFocusNone);
      break;
    case Command::Kind::kClose:
      message = MakeIpcMessage(IpcType::kCloseBrowser);
      message.fields->SetInt(0, command.browser);
      break;
  }
  return message;
}

// Meant for one Run. It keeps a reference to the options and a plain pointer to the transcript, so
// both must outlive it.
class Session {
 public:
  Session(const SessionOptions& options, Transcript* transcript)
      : options_(options), transcript_(transcript) {}

  int Run(const std::vector<Command>& commands) {
    std::string error;
    // The renderer's log reaches the transcript through the channel; its own
    // copy on stderr would only repeat it.
    process_ = cef_internal::RendererProcess::Launch(options_.helper_path, {"--log-file=/dev/null"},
                                                     &error);
    if (!process_) {
      std::cerr << "orv-host: " << error << "\n";
      return 1;
    }
    // Goes through Perform like a command, so that the renderer has acknowledged its start before
    // the first scenario line is sent.
    IpcMessage init = MakeIpcMessage(IpcType::kInit);
    init.fields->SetList(
        0, options_.extra_info ? options_.extra_info->Copy() : CefListValue::Create());
    // Scenario lines count from 1, so 0 marks the start and leaves the line out of messages.
    line_ = 0;
    Outcome outcome = Perform(init);
    // A failure in init or in a command skips everything after it.
    for (size_t i = 0; i < commands.size() && outcome == Outcome::kDone; ++i) {
      line_ = commands[i].line;
      outcome = Perform(ToIpc(commands[i]));
    }

    // A hung renderer cannot be expected to notice a closed channel, so it is killed at once. In
    // the other cases closing the channel tells it to end.
    cef_internal::RendererExit exit =
        outcome == Outcome::kHung ? process_->Kill() : process_->CloseAndWait(kExitTimeoutMs);
    transcript_->Exit(exit.code, exit.signal);
    // kFailed is left out because Perform has already printed the renderer's own message.
    if (outcome == Outcome::kDied || outcome == Outcome::kHung) {
      std::cerr << "orv-host: " << Where() << "the renderer "
                << (outcome == Outcome::kHung ? "did not answer and was killed"
                                              : "ended before finishing")
                << "\n";
    }
    // The signal is looked at first, since an exit code has no meaning for a process that was
    // killed. A hung renderer gets this line as well as the one above.
    if (exit.signal) {
      std::cerr << "orv-host: the renderer was killed by signal " << exit.signal << " ("
                << strsignal(exit.signal) << ")\n";
    } else if (exit.code != 0) {
      std::cerr << "orv-host: the renderer exited with status " << exit.code << "\n";
    }
    // A renderer that answered everything but then ended badly still makes the run fail.
    return outcome == Outcome::kDone && exit.code == 0 && !exit.signal ? 0 : 1;
  }

 private:
  // "line N: " for a scenario line; empty while starting the renderer.
  std::string Where() const {
    return line_ ? "line " + std::to_string(line_) + ": " : std::string();
  }

  // Sends |command| and everything it makes the host answer, one at a time,
  // until the renderer has acknowledged them all.
  Outcome Perform(const IpcMessage& command) {
    // A deadline for the whole line, so that a page that keeps talking
    // forever cannot hold the host any more than one that keeps silent.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.timeout_ms);
    // The queue is empty here: a line ends as kDone or kFailed only once it has been drained, and
    // after any other outcome nothing more is sent.
    outgoing_.push_back(command);
    bool failed = false;
    // True from sending a message until its kCommandDone. Answers queued meanwhile wait, so the
    // renderer has one unacknowledged message at most.
    bool in_flight = false;
    for (;;) {
      if (!in_flight) {
        // Checked only after an acknowledgement, so a line is finished once its command and the
        // answers that followed from it are all acknowledged.
        if (outgoing_.empty()) return failed ? Outcome::kFailed : Outcome::kDone;
        std::string frame;
        cef_internal::EncodeIpcMessage(outgoing_.front(), &frame);
        outgoing_.pop_front();
        if (!process_->channel()->Send(frame)) return Outcome::kDied;
        in_flight = true;
      }
      // Worked out again for each read, so messages do not extend the deadline. With 30000 ms in
      // all and 12000 ms gone, the next read may wait 18000 ms.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // Also keeps a zero or negative wait from reaching Receive. Less than a whole millisecond is
      // cut to 0 and counts as expired.
      if (left.count() <= 0) return Outcome::kHung;
      std::string frame;
      switch (process_->channel()->Receive(&frame, static_cast<int>(left.count()))) {
        case IpcChannel::ReadStatus::kFrame:
          break;
        case IpcChannel::ReadStatus::kTimeout:
          return Outcome::kHung;
        case IpcChannel::ReadStatus::kClosed:
        case IpcChannel::ReadStatus::kBroken:
          return Outcome::kDied;
      }
      IpcMessage message;
      if (!cef_internal::DecodeIpcMessage(frame, &message)) {
        std::cerr << "orv-host: " << Where() << "the renderer sent a malformed message\n";
        // After a message that cannot be decoded the conversation is no longer reliable, so it is
        // treated like a lost renderer.
        return Outcome::kDied;
      }
      switch (message.type) {
        case IpcType::kCommandDone:
          in_flight = false;
          break;
        case IpcType::kCommandFailed:
          std::cerr << "orv-host: " << Where() << cef_internal::IpcString(message, 0) << "\n";
          // Only noted, not returned: in_flight stays true, so the loop still waits for the
          // kCommandDone of this message and the channel stays in step.
          failed = true;
          break;
        default:
          Record(message);
      }
    }
  }

  // Writes what the renderer reports, and queues the host's answers.
  void Record(const IpcMessage& message) {
    using cef_internal::IpcString;
    switch (message.type) {
      case IpcType::kProcessMessage:
        OnProcessMessage(cef_internal::IpcInt(message, 0), IpcString(message, 1),
                         cef_internal::IpcList(message, 2));
        break;
      case IpcType::kMessageHandled:
        transcript_->Sent(IpcString(message, 0), cef_internal::IpcBool(message, 1));
        break;
      case IpcType::kConsole:
        transcript_->Console(IpcString(message, 0));
        break;
      case IpcType::kLog:
        transcript_->Log(IpcString(message, 1), IpcString(message, 0));
        break;
      case IpcType::kEvalResult:
        // Field 1 holds the exception and decides first. Without one, a null field 0 means that
        // there is no value to show and is passed on as nullptr, which keeps it apart from any
        // JSON text.
        if (!cef_internal::IpcIsNull(message, 1)) {
          transcript_->EvalException(IpcString(message, 1));
        } else if (cef_internal::IpcIsNull(message, 0)) {
          transcript_->EvalValue(nullptr);
        } else {
          const std::string json = IpcString(message, 0);
          transcript_->EvalValue(&json);
        }
        break;
      default:
        break;  // nothing else comes from a renderer
    }
  }

  void OnProcessMessage(int browser, const std::string& name, CefRefPtr<CefListValue> args) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
    cef_internal::CopyListEntries(args, message->GetArgumentList());
    cef_internal::RouterQuery query;
    // The router sorts its own traffic from ordinary messages, so only the latter are recorded
    // under their name.
    switch (router_.Read(message, &query)) {
      case cef_internal::MessageRouterBrowserSide::Kind::kQuery: {
        // Recorded before the answer is queued, so the transcript shows the query ahead of
        // anything the answer causes.
        transcript_->Query(query.request, browser);
        // The request's text picks the answer. "fail now" gets failure code 1 with "fail now" as
        // its text, "hello" gets "ok:hello", and a text shorter than four letters, such as "fai",
        // counts as a success.
        CefRefPtr<CefProcessMessage> answer = query.request.compare(0, 4, "fail") == 0
                                                  ? router_.Failure(query, 1, query.request)
                                                  : router_.Success(query, "ok:" + query.request);
        // Queued rather than sent, because the message that caused the query is still
        // unacknowledged. It goes back to the browser that asked.
        outgoing_.push_back(
            Delivery(browser, answer->GetName().ToString(), answer->GetArgumentList()));
        break;
      }
      case cef_internal::MessageRouterBrowserSide::Kind::kCancel:
        break;  // every query is answered at once; nothing is left to stop
      case cef_internal::MessageRouterBrowserSide::Kind::kOther: {
        transcript_->Message(name, browser, args);
        // The request is in the transcript either way. Without the option it gets no answer, which
        // lets a scenario show a renderer that is left waiting.
        if (name == kConfigRequest && options_.answer_config) {
          CefRefPtr<CefListValue> config = CefListValue::Create();
          config->SetString(0, options_.config_text);
          outgoing_.push_back(Delivery(browser, kConfigAnswer, config));
        }
        break;
      }
    }
  }

  const SessionOptions& options_;
  Transcript* transcript_;
  std::unique_ptr<cef_internal::RendererProcess> process_;
  cef_internal::MessageRouterBrowserSide router_;
  // Messages still to be sent, oldest first: the current command and the answers it led to.
  std::deque<IpcMessage> outgoing_;
  uint64_t line_ = 0;
};

}  // namespace

int RunSession(const SessionOptions& options, const std::vector<Command>& commands,
               Transcript* transcript) {
  // Lives only for this call, as do its references to the arguments.
  Session session(options, transcript);
  return session.Run(commands);
}

}  // namespace orv_host
