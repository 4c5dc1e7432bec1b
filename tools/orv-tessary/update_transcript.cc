/*
 * Turns what the updater causes in this process into transcript lines, each handed to Emit. Log
 * events arrive through a log4cxx appender; system log text, alerts and tasks through handlers set
 * on the classes concerned; distributed notifications through an observer object. Both install
 * functions act on their first call only, so commands may call them again without doubling the
 * lines. Their guards are a plain static flag and pointer, which suits commands that run one after
 * another on the main thread.
 */
#include "update_transcript.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/spi/loggingevent.h>

#include <memory>

#include "AppKit/AppKit.h"
#include "Foundation/NSDistributedNotificationCenter.h"
#include "stand_in.h"

namespace stand_in {
namespace helpers = log4cxx::helpers;

// {"log":T,"level":L,"logger":N} for each event.
class TranscriptAppender : public log4cxx::AppenderSkeleton {
 public:
  // The class information log4cxx uses in place of C++ RTTI: its pointer casts find this class by
  // the cast map, and the base's interfaces through the chain entry.
  DECLARE_LOG4CXX_OBJECT(TranscriptAppender)
  BEGIN_LOG4CXX_CAST_MAP()
  LOG4CXX_CAST_ENTRY(TranscriptAppender)
  LOG4CXX_CAST_ENTRY_CHAIN(log4cxx::AppenderSkeleton)
  END_LOG4CXX_CAST_MAP()

  void close() override {}
  // append builds the whole line itself, so log4cxx need not expect a layout to be attached.
  bool requiresLayout() const override { return false; }

 protected:
  // Reached through AppenderSkeleton::doAppend, after its threshold and filter checks, on the
  // thread that logged. Emit's own lock keeps these lines apart from those of other sources.
  void append(const log4cxx::spi::LoggingEventPtr& event, helpers::Pool&) override {
    std::string message, level, logger;
    // log4cxx keeps text as LogString, whose character type depends on how the library was built;
    // encode gives the narrow strings that Json::Value takes.
    helpers::Transcoder::encode(event->getMessage(), message);
    helpers::Transcoder::encode(event->getLevel()->toString(), level);
    helpers::Transcoder::encode(event->getLoggerName(), logger);
    Json::Value line(Json::objectValue);
    line["log"] = message;
    line["level"] = level;
    line["logger"] = logger;
    Emit(line);
  }
};

IMPLEMENT_LOG4CXX_OBJECT(TranscriptAppender)

namespace {

// A null array gives [], so "args" in a task's line is an array even when the task has no
// arguments.
Json::Value Texts(NSArray* array) {
  Json::Value texts(Json::arrayValue);
  if (array) {
    for (NSObject* each : array->objects()) texts.append(each->description());
  }
  return texts;
}

Json::Value TaskJson(NSTask* task) {
  Json::Value json(Json::objectValue);
  // A task without a launch path shows an empty string, which keeps the key in the line.
  json["path"] = task->launchPath() ? task->launchPath()->string() : "";
  json["args"] = Texts(task->arguments());
  return json;
}

// Shows what it receives; lives as long as the process.
class NotificationPrinter : public NSObject {
 public:
  void received(NSNotification* notification) {
    Json::Value json(Json::objectValue);
    json["name"] = notification->name()->string();
    // Set before the test below, so that a notification without user info shows {} and does not
    // lose the key.
    json["userInfo"] = Json::Value(Json::objectValue);
    if (NSDictionary* info = notification->userInfo()) {
      for (const auto& entry : info->entries())
        json["userInfo"][entry.first] = entry.second ? entry.second->description() : "";
    }
    Emit("notification", json);
  }
};

}  // namespace

void InstallUpdateTranscript() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto appender = std::make_shared<TranscriptAppender>();
  for (const char* name : {"com.orv.sb.FileDownloader", "com.orv.sb.ORVUpdateMac"}) {
    ::log4cxx::LoggerPtr logger = ::log4cxx::Logger::getLogger(name);
    // Set on the two loggers themselves, so their DEBUG events get through whatever level their
    // ancestors have. Additivity is left alone, so appenders of the ancestors still receive the
    // events too.
    logger->setLevel(::log4cxx::Level::getDebug());
    logger->addAppender(appender);
  }
  macos::SetSystemLogHandler([](const std::string& text) { Emit("nslog", text); });
  NSAlert::setModalObserver([](NSAlert* alert) {
    Json::Value json(Json::objectValue);
    json["message"] = alert->messageText()->string();
    json["informative"] = alert->informativeText()->string();
    json["buttons"] = Json::Value(Json::arrayValue);
    for (const std::string& title : alert->buttonTitles()) json["buttons"].append(title);
    Emit("alert", json);
  });
  NSTask::setLaunchObserver([](NSTask* task) {
    // Tools run and waited for show when they end; a start that fails
    // shows here, whatever the task.
    if (!task->startedAlone() && task->launchError().empty()) return;
    Json::Value json = TaskJson(task);
    if (!task->launchError().empty()) json["error"] = task->launchError();
    Emit("launch", json);
  });
  NSTask::setTerminationObserver([](NSTask* task) {
    Json::Value json = TaskJson(task);
    json["status"] = task->terminationStatus();
    json["reason"] = Json::Int64(task->terminationReason());
    Emit("task", json);
  });
}

void ShowDistributedNotifications() {
  // Doubles as the mark that the observer is installed. The printer is not released here, so it
  // stays valid for as long as notifications may arrive.
  static NotificationPrinter* printer = nullptr;
  if (printer) return;
  printer = new NotificationPrinter();
  NSDistributedNotificationCenter::defaultCenter()->addObserver(
      printer, &NotificationPrinter::received, "", nullptr);
}

}  // namespace stand_in
