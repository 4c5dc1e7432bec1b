// The updater in the test process: the progress arithmetic and display, a
// second update refused while one runs, the error alert's text, and the
// process list. Whole updates run through the browser's stand-in (see
// tests/e2e/update_test.cc).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "Source/orv_update_delegate.h"
#include "tests/Source/updater_test_application.h"
#include "tests/support/capturing_appender.h"
#include "tests/support/eventually.h"
#include "tests/support/fake_application.h"
#include "tests/support/loopback_http_server.h"

namespace orv_test {
namespace {

class UpdateDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    application_ = TestApplication::Get();
    // The application outlives each test: show no earlier test's progress.
    application_->downloadProgressAmount()->setStringValue(NSStr(""));
    application_->downloadProgressBar()->setDoubleValue(0);
    appender_ = std::make_shared<CapturingAppender>();
    ORVUpdateDelegate::logger->addAppender(appender_);
    ORVUpdateDelegate::logger->setLevel(log4cxx::Level::getDebug());
    delegate_ = (new ORVUpdateDelegate())->initWithPublisherKey(orv::PublisherKey());
  }
  void TearDown() override {
    NSThread::waitForDetachedThreads();
    NSRunLoop::mainRunLoop()->runPending();
    delegate_->release();
    ORVUpdateDelegate::logger->removeAppender(appender_);
  }

  // The captured lines that start with |prefix|.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : appender_->lines)
      if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
  }

  NSAutoreleasePool pool_;
  TestApplication* application_ = nullptr;
  std::shared_ptr<CapturingAppender> appender_;
  ORVUpdateDelegate* delegate_ = nullptr;
};

std::string Amount() {
  return TestApplication::Get()->downloadProgressAmount()->stringValue()->string();
}
double Bar() { return TestApplication::Get()->downloadProgressBar()->doubleValue(); }

TEST_F(UpdateDelegateTest, ProgressShowsThePercentageAndTheFractionOnceTheSizeIsKnown) {
  NSRunLoop* loop = NSRunLoop::mainRunLoop();
  const size_t queued = loop->pendingCount();
  // Size not yet known: nothing changes and nothing is posted.
  EXPECT_EQ(progress_func(nullptr, 0, 100, 0, 0), 0);
  EXPECT_EQ(loop->pendingCount(), queued);
  loop->runPending();
  EXPECT_EQ(Amount(), "");
  EXPECT_EQ(Bar(), 0);

  struct Case {
    double total, now;
    const char* amount;
    double bar;
  } cases[] = {{2048, 512, "25%", 0.25},
               {2048, 2048, "100%", 1},
               // Sizes beyond what int64_t holds (a Content-Length near 2^63)
               // are clamped, and more than announced reads 100%.
               {0x1p63, 0x1p62, "50%", 0.5},
               {0x1p63, 0x1p63, "100%", 1},
               {1e30, 0, "0%", 0},
               {1024, 2048, "100%", 1},
               {3, 1, "33%", 1.0f / 3.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(progress_func(nullptr, c.total, c.now, 0, 0), 0);
    // Shown on the main thread, not by the call itself.
    EXPECT_EQ(loop->pendingCount(), queued + 1);
    loop->runPending();
    EXPECT_EQ(Amount(), c.amount) << c.now << " of " << c.total;
    EXPECT_DOUBLE_EQ(Bar(), c.bar) << c.now << " of " << c.total;
  }
  // A later unknown size leaves the last figures.
  EXPECT_EQ(progress_func(nullptr, 0, 0, 0, 0), 0);
  loop->runPending();
  EXPECT_EQ(Amount(), "33%");
}

TEST_F(UpdateDelegateTest, TheErrorAlertShowsTheMessageIntactAndQuits) {
  std::vector<std::string> seen;
  NSAlert::setModalObserver([&](NSAlert* alert) {
    seen = {alert->messageText()->string(), alert->informativeText()->string()};
    seen.insert(seen.end(), alert->buttonTitles().begin(), alert->buttonTitles().end());
  });
  delegate_->showErrorDialog(NSStr("100% of %@ and %d %s failed"));
  NSAlert::setModalObserver(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"Error", "100% of %@ and %d %s failed", "Quit"}));
  EXPECT_EQ(application_->terminations, 1);
}

// A server whose first answer waits until the test lets it go.
class HeldServer {
 public:
  HeldServer()
      : released_(release_.get_future().share()), server_([this](const HttpRequest&) {
          released_.wait_for(std::chrono::seconds(30));
          return HttpResponse{404, "Not Found", {}, "no update here"};
        }) {}
  ~HeldServer() { Release(); }
  void Release() {
    if (!done_) release_.set_value();
    done_ = true;
  }
  LoopbackHttpServer& server() { return server_; }
  // Waits for |count| requests.
  bool WaitForRequests(size_t count) {
    return Eventually([&] { return server_.requests().size() >= count; });
  }

 private:
  std::promise<void> release_;
  std::shared_future<void> released_;
  bool done_ = false;
  LoopbackHttpServer server_;
};

void WaitWhileUpdating(ORVUpdateDelegate* delegate) {
  Eventually([&] { return !delegate->isUpdating(); },
             [] { NSRunLoop::mainRunLoop()->runForSeconds(0.01); });
  NSThread::waitForDetachedThreads();
}

TEST_F(UpdateDelegateTest, ASecondUpdateWhileOneDownloadsIsRefusedAndAFailedOneCanBeRetried) {
  HeldServer held;
  const std::string url = held.server().Url("/update.zip");
  EXPECT_EQ(delegate_->downloadUpdate(NSStr(url)), 3);
  // The application leaves full screen and shows its progress window.
  NSWindow* main = application_->mainWindow();
  EXPECT_FALSE(main->contentView()->isInFullScreenMode());
  EXPECT_EQ(main->level(), NSNormalWindowLevel);
  EXPECT_EQ(application_->presentationOptions(), NSApplicationPresentationDefault);
  EXPECT_TRUE(application_->downloadProgressWindow()->isKeyWindow());
  ASSERT_TRUE(held.WaitForRequests(1));

  EXPECT_EQ(delegate_->downloadUpdate(NSStr(held.server().Url("/other.zip"))), 3);
  EXPECT_EQ(NSThread::runningDetachedThreads(), 1);
  EXPECT_EQ(Lines("WARN").size(), 1u);

  held.Release();
  WaitWhileUpdating(delegate_);
  ASSERT_EQ(held.server().requests().size(), 1u);
  EXPECT_EQ(Lines("ERROR"), std::vector<std::string>{"ERROR Error downloading update: " + url});
  // A failed download leaves the progress window up.
  EXPECT_TRUE(application_->downloadProgressWindow()->isVisible());

  EXPECT_EQ(delegate_->downloadUpdate(NSStr(url)), 3);
  WaitWhileUpdating(delegate_);
  EXPECT_EQ(held.server().requests().size(), 2u);
}

std::string CommandName(pid_t pid) {
  std::string name;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
  return name;
}

NSDictionary* ProcessEntry(NSArray* list, pid_t pid) {
  for (NSObject* each : list->objects()) {
    auto* entry = static_cast<NSDictionary*>(each);
    if (entry->stringForKey("pid")->string() == std::to_string(pid)) return entry;
  }
  return nullptr;
}

TEST_F(UpdateDelegateTest, ProcessesAreNamedByTheirBundleOrElseByTheirCommand) {
  ScratchFolder dir;
  // Longer than a command name can be, so the name must come from the bundle.
  FakeApplication probe(dir.path(), "ORVTessaryProbeApplication", "com.orv.tessary.probe");
  NSDictionary* info = delegate_->infoForPID(probe.pid());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->stringForKey("CFBundleIdentifier")->string(), "com.orv.tessary.probe");
  EXPECT_EQ(delegate_->infoForPID(getpid()), nullptr);

  NSArray* list = delegate_->getBSDProcessList();
  NSDictionary* probeEntry = ProcessEntry(list, probe.pid());
  ASSERT_NE(probeEntry, nullptr);
  EXPECT_EQ(probeEntry->stringForKey("pname")->string(), "ORVTessaryProbeApplication");
  EXPECT_EQ(probeEntry->stringForKey("uid")->string(), std::to_string(geteuid()));
  NSDictionary* ownEntry = ProcessEntry(list, getpid());
  ASSERT_NE(ownEntry, nullptr);
  EXPECT_EQ(ownEntry->stringForKey("pname")->string(), CommandName(getpid()));
  // In the table's order.
  std::vector<int> pids;
  for (NSObject* each : list->objects())
    pids.push_back(std::stoi(static_cast<NSDictionary*>(each)->stringForKey("pid")->string()));
  EXPECT_TRUE(std::is_sorted(pids.begin(), pids.end()));
}

}  // namespace
}  // namespace orv_test
