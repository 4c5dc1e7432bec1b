// Distributed notifications as signals on a private session bus: posts from
// dbus-send and from the centre itself arrive on the main thread; without a
// bus nothing fails and the log says so once. The centre connects once per
// process: each test makes it connect anew.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>

#include "Foundation/Foundation.h"
#include "tests/support/eventually.h"
#include "tests/support/private_bus.h"

namespace {

// Checks that signals on a session bus reach their observers on the main thread, whether dbus-send
// or the centre itself sent them. An Observer registers with the centre and stores what it is
// given; RunUntilReceived then turns the main run loop until enough has come. SetUp resets the
// centre before the test body chooses a bus address, so the first use of the centre after that
// connects to the new address. Every observer is removed from the centre before it is released.
class Observer : public NSObject {
 public:
  void received(NSNotification* n) {
    // Name, thread and object are read while the callback runs and stored by value, so the entry
    // stays readable after the notification is gone.
    Seen seen{n->name()->string(), {}, NSThread::isMainThread(), n->object() == nullptr};
    // A post may carry no dictionary; `info` then stays an empty map, as the test expects for
    // "EMPTY".
    if (NSDictionary* info = n->userInfo()) {
      for (const auto& entry : info->entries())
        seen.info[entry.first] = entry.second->description();
    }
    // Appended last, so the size that RunUntilReceived polls grows only once the entry is
    // complete.
    notifications.push_back(seen);
  }
  // `nil_object` is true when the notification came without a sender object.
  struct Seen {
    std::string name;
    std::map<std::string, std::string> info;
    bool on_main_thread;
    bool nil_object;
  };
  // In order of arrival; the tests index into it to check which post came first.
  std::vector<Seen> notifications;
};

// Runs the main run loop until `count` notifications have come.
void RunUntilReceived(const Observer* observer, size_t count) {
  // Each unmet check gives the loop another 0.02 seconds to run callbacks. More than `count` also
  // ends the wait, so callers compare the exact size afterwards.
  orv_test::Eventually([&] { return observer->notifications.size() >= count; },
                       [] { NSRunLoop::mainRunLoop()->runForSeconds(0.02); });
}

class NSDistributedNotificationCenterTest : public testing::Test {
 protected:
  // The default centre is shared by the whole process and would otherwise keep the connection, or
  // the failure to connect, of the test before.
  void SetUp() override { NSDistributedNotificationCenter::defaultCenter()->resetForTesting(); }
};

// Sends one signal to the session bus and returns the exit status of dbus-send. 0 means the signal
// was sent, not that an observer got it. Arguments are written as type:value, the notification's
// name first and its dictionary second.
int DbusSend(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--session", "--type=signal",
                                  "/macos/DistributedNotificationCenter",
                                  "macos.DistributedNotificationCenter.Post"};
  // The contents go last: dbus-send reads options, then the object path, then interface and
  // member, then the values.
  all.insert(all.end(), arguments.begin(), arguments.end());
  NSTask* task = NSTask::launchedTaskWithLaunchPath(NSStr("/usr/bin/dbus-send"),
                                                    NSArray::arrayWithStrings(all));
  // The exit status exists only after the process has ended. Waiting also keeps two calls in a row
  // in the order they were made.
  task->waitUntilExit();
  return task->terminationStatus();
}

TEST_F(NSDistributedNotificationCenterTest, APostFromDbusSendArrivesOnTheMainThreadByName) {
  // Declared before the pool and the centre's first use, so the bus is there when the centre
  // connects and is the last of them to go.
  orv_test::PrivateBus bus;
  ASSERT_TRUE(bus.running()) << bus.error();
  NSAutoreleasePool pool;
  NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
  Observer* complete = new Observer();
  Observer* all = new Observer();
  // This observer is registered for a single name and must not see the STARTING signal.
  center->addObserver(complete, &Observer::received, "ORV_TESSARY_UPDATE_COMPLETE", nullptr);
  // This one receives both signals, which makes it the one to wait for.
  center->addObserver(all, &Observer::received, "", nullptr);
  EXPECT_TRUE(center->isListening());

  ASSERT_EQ(DbusSend({"string:ORV_TESSARY_STARTING_UPDATE",
                      "dict:string:string:ORVTessary_app_path,/Applications/ORVTessary.app"}),
            0);
  // dbus-send splits a dictionary at its commas into key, value, key, value: here two pairs. The
  // percent sign shows that a value is carried as plain text.
  ASSERT_EQ(DbusSend({"string:ORV_TESSARY_UPDATE_COMPLETE",
                      "dict:string:string:ORVTessary_app_path,/Applications/ORVTessary.app,"
                      "terminationReason,100% done"}),
            0);
  // Once `all` holds both signals, `complete` must hold exactly one, so a wrongly matched name
  // would show in its size.
  RunUntilReceived(all, 2);
  ASSERT_EQ(all->notifications.size(), 2u);
  EXPECT_EQ(all->notifications[0].name, "ORV_TESSARY_STARTING_UPDATE");
  ASSERT_EQ(complete->notifications.size(), 1u);
  const Observer::Seen& seen = complete->notifications[0];
  EXPECT_EQ(seen.name, "ORV_TESSARY_UPDATE_COMPLETE");
  EXPECT_EQ(seen.info, (std::map<std::string, std::string>{
                           {"ORVTessary_app_path", "/Applications/ORVTessary.app"},
                           {"terminationReason", "100% done"}}));
  EXPECT_TRUE(seen.on_main_thread);
  EXPECT_TRUE(seen.nil_object);

  center->removeObserver(complete);
  center->removeObserver(all);
  complete->release();
  all->release();
}

TEST_F(NSDistributedNotificationCenterTest, OwnPostsGoThroughTheBusAndBadSignalsAreIgnored) {
  orv_test::PrivateBus bus;
  ASSERT_TRUE(bus.running()) << bus.error();
  std::vector<std::string> logged;
  // The handler writes into the local `logged`, so it has to be taken off again before this
  // function returns.
  macos::SetSystemLogHandler([&](const std::string& text) { logged.push_back(text); });
  NSAutoreleasePool pool;
  NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
  Observer* observer = new Observer();
  center->addObserver(observer, &Observer::received, "", nullptr);

  // Wrong argument types: logged, dropped, and the centre keeps listening.
  ASSERT_EQ(DbusSend({"string:WRONG", "int32:1"}), 0);
  // A name without a dictionary is malformed as well, and accounts for the second of the two log
  // lines expected below.
  ASSERT_EQ(DbusSend({"string:ALSO_WRONG"}), 0);
  // A letter outside ASCII and two format placeholders must come back from the bus unchanged.
  NSDictionary* info = NSDictionary::dictionaryWithStrings(
      {{"ORVTessary_app_path", "/Apps/Ä b.app"}, {"text", "%@ and %d"}});
  EXPECT_TRUE(center->postNotificationName("ORV_TESSARY_UPDATE_FAILED", nullptr, info));
  EXPECT_TRUE(center->postNotificationName("EMPTY", nullptr, nullptr));
  // The malformed signals were sent first. Had they been passed on, they would fill the first two
  // entries and the name checks below would fail.
  RunUntilReceived(observer, 2);
  macos::SetSystemLogHandler(nullptr);

  ASSERT_EQ(observer->notifications.size(), 2u);
  EXPECT_EQ(observer->notifications[0].name, "ORV_TESSARY_UPDATE_FAILED");
  EXPECT_EQ(observer->notifications[0].info,
            (std::map<std::string, std::string>{{"ORVTessary_app_path", "/Apps/Ä b.app"},
                                                {"text", "%@ and %d"}}));
  EXPECT_EQ(observer->notifications[1].name, "EMPTY");
  EXPECT_TRUE(observer->notifications[1].info.empty());
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("Ignored a distributed notification"), std::string::npos) << logged[0];
  center->removeObserver(observer);
  observer->release();
}

TEST_F(NSDistributedNotificationCenterTest, WithoutABusNothingFailsAndTheLogSaysSoOnce) {
  orv_test::ScratchFolder dir;
  // The address names a socket in a fresh folder where nothing was created, so connecting fails.
  // It must be set before the centre is first used.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.path() + "/no-bus").c_str(), 1);
  std::vector<std::string> logged;
  macos::SetSystemLogHandler([&](const std::string& text) { logged.push_back(text); });
  NSAutoreleasePool pool;
  NSDistributedNotificationCenter* center = NSDistributedNotificationCenter::defaultCenter();
  Observer* observer = new Observer();
  center->addObserver(observer, &Observer::received, "A", nullptr);
  // A second registration meets the same missing bus but adds no line to the log, whose size must
  // stay 1.
  center->addObserver(observer, &Observer::received, "B", nullptr);
  EXPECT_FALSE(center->isListening());
  // Without a bus the post reports false, and the observer registered for "A" in this same process
  // does not get it either.
  EXPECT_FALSE(center->postNotificationName("A", nullptr, nullptr));
  // Gives anything still queued its chance to arrive before the list is checked for being empty.
  NSRunLoop::mainRunLoop()->runPending();
  macos::SetSystemLogHandler(nullptr);
  EXPECT_TRUE(observer->notifications.empty());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("distributed notifications cannot be received"), std::string::npos)
      << logged[0];
  center->removeObserver(observer);
  observer->release();
  // The environment belongs to the process; later tests must not inherit an address that leads
  // nowhere.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
