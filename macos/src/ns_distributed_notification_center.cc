/*
 * Carries notifications between processes as signals on the user's message bus. Each post opens,
 * flushes and closes its own connection. Receiving uses one connection owned by a detached thread,
 * which parses each signal and queues it on the main run loop, where the observers are called.
 * StartListening must have succeeded before posts arrive here. The mutex guards the flags and the
 * connection number that callers share with that thread.
 */
#include "Foundation/NSDistributedNotificationCenter.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <thread>

#include "Foundation/NSThread.h"
#include "macos/foundation.h"

const char* const NSDistributedNotificationCenterObjectPath =
    "/macos/DistributedNotificationCenter";
const char* const NSDistributedNotificationCenterInterface = "macos.DistributedNotificationCenter";
const char* const NSDistributedNotificationCenterSignal = "Post";

namespace {

// The signal's arguments: (string name, dict of string to string userInfo).
int ReadPost(sd_bus_message* message, std::string* name, std::map<std::string, std::string>* info) {
  // The strings read here point into the message, so they are copied into name and info before it
  // goes away.
  const char* text = nullptr;
  int r = sd_bus_message_read(message, "s", &text);
  if (r < 0) return r;
  *name = text;
  r = sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{ss}");
  if (r < 0) return r;
  const char* key = nullptr;
  const char* value = nullptr;
  while ((r = sd_bus_message_read(message, "{ss}", &key, &value)) > 0) (*info)[key] = value;
  // The loop ends with 0 at the end of the array and with a negative value on a malformed entry;
  // only the first may go on.
  if (r < 0) return r;
  r = sd_bus_message_exit_container(message);
  if (r < 0) return r;
  // Nothing may follow the two arguments.
  return sd_bus_message_at_end(message, true) > 0 ? 0 : -EBADMSG;
}

int AppendPost(sd_bus_message* message, const std::string& name, NSDictionary* userInfo) {
  int r = sd_bus_message_append(message, "s", name.c_str());
  if (r < 0) return r;
  r = sd_bus_message_open_container(message, SD_BUS_TYPE_ARRAY, "{ss}");
  if (r < 0) return r;
  if (userInfo) {
    for (const auto& entry : userInfo->entries()) {
      // The wire format holds only strings, so other objects travel as their description and a
      // null value as "".
      const std::string value = entry.second ? entry.second->description() : "";
      r = sd_bus_message_append(message, "{ss}", entry.first.c_str(), value.c_str());
      if (r < 0) return r;
    }
  }
  return sd_bus_message_close_container(message);
}

}  // namespace

namespace {

// On the listening thread: hands a well-formed post to the main run loop,
// where `observers` delivers it.
int OnSignal(sd_bus_message* message, void* observers, sd_bus_error*) {
  std::string name;
  std::map<std::string, std::string> info;
  // A malformed post is logged with its sender and dropped whole. Returning 0 keeps it from
  // counting as a handler failure, and listening goes on.
  if (ReadPost(message, &name, &info) < 0) {
    const char* sender = sd_bus_message_get_sender(message);
    macos::NSLog(std::string("Ignored a distributed notification from ") +
                 (sender ? sender : "an unknown sender") + " whose arguments are not (s, a{ss})");
    return 0;
  }
  NSNotificationCenter* center = static_cast<NSNotificationCenter*>(observers);
  // The lambda holds copies of name and info because it runs later on another thread, when the
  // message may be gone. The notification objects are made there too, so they are autoreleased on
  // the thread that delivers them.
  NSRunLoop::mainRunLoop()->perform([center, name, info] {
    center->postNotification(NSNotification::notificationWithName(
        name, nullptr, NSDictionary::dictionaryWithStrings(info)));
  });
  return 0;
}

}  // namespace

NSDistributedNotificationCenter::NSDistributedNotificationCenter()
    : observers_(new NSNotificationCenter()) {}

NSDistributedNotificationCenter* NSDistributedNotificationCenter::defaultCenter() {
  // Lives as long as the process, as on macOS.
  static NSDistributedNotificationCenter* center = new NSDistributedNotificationCenter();
  return center;
}

bool NSDistributedNotificationCenter::isListening() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return listening_;
}

// Takes a negative errno value, as sd-bus returns it. Posting and listening share the flag, so the
// message is logged once however many calls fail.
void NSDistributedNotificationCenter::NoBus(int error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (said_no_bus_) return;
    said_no_bus_ = true;
  }
  // Logged after the lock is released, since a log handler may call isListening, which takes the
  // same mutex.
  macos::NSLog(std::string("No session message bus (") + std::strerror(-error) +
               "): distributed notifications cannot be received");
}

void NSDistributedNotificationCenter::resetForTesting() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The new number makes an older listening thread out of date: when its bus ends, it leaves the
  // flags of the new connection alone. The thread itself is not stopped.
  ++connection_;
  listening_ = false;
  tried_listening_ = false;
  said_no_bus_ = false;
}

void NSDistributedNotificationCenter::StartListening() {
  unsigned connection;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tried_listening_) return;
    // Set before the attempt, so concurrent calls start one listener at most, and a failed attempt
    // is not repeated until a reset.
    tried_listening_ = true;
    connection = connection_;
  }
  sd_bus* bus = nullptr;
  int r = sd_bus_open_user(&bus);
  // Subscribing waits for the bus's answer, so nothing posted after this
  // call returns is missed.
  if (r >= 0) {
    // The null sender accepts posts from any process. With no slot requested, the subscription
    // lasts as long as the connection.
    r = sd_bus_match_signal(bus, nullptr, nullptr, NSDistributedNotificationCenterObjectPath,
                            NSDistributedNotificationCenterInterface,
                            NSDistributedNotificationCenterSignal, OnSignal, observers_);
  }
  if (r < 0) {
    // Also reached when opening failed and bus is null, which sd_bus_unref accepts.
    sd_bus_unref(bus);
    NoBus(r);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_ = true;
  }
  // The thread owns the connection from here on; it waits for the life of
  // the process, or until the bus goes away.
  std::thread([this, bus, connection] { ListenOn(bus, connection); }).detach();
}

void NSDistributedNotificationCenter::ListenOn(sd_bus* bus, unsigned connection) {
  for (;;) {
    int r = sd_bus_process(bus, nullptr);
    // A positive result means work was done and more may be queued, so the loop waits only after a
    // 0. An interrupted wait is retried; other errors end the loop.
    if (r > 0) continue;
    if (r == 0) r = sd_bus_wait(bus, UINT64_MAX);
    if (r < 0 && r != -EINTR) break;
  }
  bool current;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A thread started under number 0 finds 1 here after a reset, and then neither clears
    // listening_ nor logs.
    current = connection == connection_;
    if (current) listening_ = false;
  }
  if (current) {
    macos::NSLog("The session message bus went away: distributed notifications cannot be received");
  }
  sd_bus_flush_close_unref(bus);
}

bool NSDistributedNotificationCenter::postNotificationName(const std::string& name, NSObject*,
                                                           NSDictionary* userInfo) {
  // A connection of its own for each post: the listener's belongs to its
  // thread, and posts are rare.
  sd_bus* bus = nullptr;
  sd_bus_message* message = nullptr;
  int r = sd_bus_open_user(&bus);
  if (r < 0) {
    NoBus(r);
    return false;
  }
  r = sd_bus_message_new_signal(bus, &message, NSDistributedNotificationCenterObjectPath,
                                NSDistributedNotificationCenterInterface,
                                NSDistributedNotificationCenterSignal);
  // Each step runs only if those before it succeeded, so r keeps the first error for the log
  // below.
  if (r >= 0) r = AppendPost(message, name, userInfo);
  if (r >= 0) r = sd_bus_send(bus, message, nullptr);
  // sd_bus_send may only queue the message; flushing writes it out before the connection closes.
  // True therefore means sent, not that a listener received it.
  if (r >= 0) r = sd_bus_flush(bus);
  // Runs on success and failure alike; message may still be null, which the unref accepts.
  sd_bus_message_unref(message);
  sd_bus_flush_close_unref(bus);
  if (r < 0) {
    macos::NSLog("Could not post the distributed notification " + name + ": " + std::strerror(-r));
    return false;
  }
  return true;
}
