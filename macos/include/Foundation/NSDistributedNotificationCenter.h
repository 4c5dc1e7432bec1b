// Notifications that cross process boundaries. Here they are signals on the
// session message bus (D-Bus), so that any program, a shell script with
// dbus-send included, can post one:
//
//   object path  /macos/DistributedNotificationCenter
//   interface    macos.DistributedNotificationCenter
//   signal       Post
//   arguments    (string name, dict of string to string userInfo)
//
//   dbus-send --session --type=signal /macos/DistributedNotificationCenter
//     macos.DistributedNotificationCenter.Post string:NAME
//     dict:string:string:KEY,VALUE   (one command line)
//
// Received notifications are delivered as on macOS, on the main thread: a
// thread of the centre's own waits on the bus and hands each notification to
// the main run loop, where the observers run when the loop next runs. A
// posted notification reaches this process's own observers too, through the
// bus. The sender object is not part of the signal: received notifications
// have a nil object, and only observers registered with a nil object match.
//
// Without a session bus (DBUS_SESSION_BUS_ADDRESS unset and no user bus),
// or when it goes away, nothing fails: posts go nowhere, nothing is
// received, and the system log says so once.
#ifndef MACOS_FOUNDATION_NSDISTRIBUTEDNOTIFICATIONCENTER_H_
#define MACOS_FOUNDATION_NSDISTRIBUTEDNOTIFICATIONCENTER_H_

#include <map>
#include <mutex>
#include <string>

#include "Foundation/NSNotification.h"

struct sd_bus;

extern const char* const NSDistributedNotificationCenterObjectPath;
extern const char* const NSDistributedNotificationCenterInterface;
extern const char* const NSDistributedNotificationCenterSignal;

class NSDistributedNotificationCenter : public NSObject {
 public:
  static NSDistributedNotificationCenter* defaultCenter();

  // addObserver:selector:name:object: as on the local centre (an empty name
  // matches every name). The first registration connects to the bus and
  // subscribes before it returns, so a post made after it is received.
  template <class T>
  void addObserver(T* observer, void (T::*selector)(NSNotification*), const std::string& name,
                   NSObject* object) {
    observers_->addObserver(observer, selector, name, object);
    StartListening();
  }
  // removeObserver: every registration of `observer`.
  void removeObserver(NSObject* observer) { observers_->removeObserver(observer); }

  // postNotificationName:object:userInfo: sends the signal; the values of
  // userInfo go as their descriptions (strings as they are). The object is
  // not sent. Answers whether the signal went out on a bus.
  bool postNotificationName(const std::string& name, NSObject* object,
                            NSDictionary* userInfo = nullptr);

  // Whether received notifications can arrive (the subscription is in place).
  bool isListening() const;

  // For tests that share a process: forgets the bus it listens on and
  // whether it said there was none, so the next registration connects anew
  // (to the bus of DBUS_SESSION_BUS_ADDRESS as it is then). The listener of
  // the forgotten bus ends when that bus goes away, without a word.
  void resetForTesting();

 private:
  NSDistributedNotificationCenter();
  void StartListening();
  void ListenOn(sd_bus* bus, unsigned connection);
  // Says once in the system log that there is no bus.
  void NoBus(int error);

  NSNotificationCenter* observers_;  // local delivery, on the main thread
  mutable std::mutex mutex_;
  bool listening_ = false;
  bool tried_listening_ = false;
  bool said_no_bus_ = false;
  unsigned connection_ = 0;  // counts the resets; a listener knows its own
};

#endif  // MACOS_FOUNDATION_NSDISTRIBUTEDNOTIFICATIONCENTER_H_
