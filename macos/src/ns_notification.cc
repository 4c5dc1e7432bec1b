/*
 * Delivers notifications to registered callbacks on the posting thread, before the post returns.
 * Registrations form one list, kept in order of registration and guarded by a mutex. Posting
 * collects the matching callbacks under the lock and runs them after giving it up, so a callback
 * may add or remove observers or post again without deadlock.
 */
#include "Foundation/NSNotification.h"

NSNotification::NSNotification(const std::string& name, NSObject* object, NSDictionary* userInfo)
    : name_(new NSString(name)), object_(NSRetain(object)), user_info_(NSRetain(userInfo)) {}

NSNotification* NSNotification::notificationWithName(const std::string& name, NSObject* object,
                                                     NSDictionary* userInfo) {
  return NSAutorelease(new NSNotification(name, object, userInfo));
}

void NSNotification::dealloc() {
  NSRelease(name_);
  NSRelease(object_);
  NSRelease(user_info_);
  NSObject::dealloc();
}

NSNotificationCenter* NSNotificationCenter::defaultCenter() {
  // Lives as long as the process, as on macOS.
  static NSNotificationCenter* center = new NSNotificationCenter();
  return center;
}

// An empty name or a null object matches any notification. Registering twice adds two entries, and
// a matching post calls both.
void NSNotificationCenter::AddObserver(NSObject* observer,
                                       std::function<void(NSNotification*)> call,
                                       const std::string& name, NSObject* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  registrations_.push_back(
      {observer, name, object,
       std::make_shared<std::function<void(NSNotification*)>>(std::move(call))});
}

void NSNotificationCenter::removeObserver(NSObject* observer) {
  // An empty name and a null object narrow nothing, so every registration of this observer goes.
  removeObserver(observer, "", nullptr);
}

void NSNotificationCenter::removeObserver(NSObject* observer, const std::string& name,
                                          NSObject* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Registration> kept;
  for (Registration& r : registrations_) {
    bool matches = r.observer == observer && (name.empty() || r.name == name) &&
                   (!object || r.object == object);
    if (!matches) kept.push_back(std::move(r));
  }
  registrations_.swap(kept);
}

void NSNotificationCenter::postNotification(NSNotification* notification) {
  // Shared ownership keeps a callback alive if its registration is removed during the post; once
  // collected, it still runs.
  std::vector<std::shared_ptr<std::function<void(NSNotification*)>>> calls;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Registration& r : registrations_) {
      if ((r.name.empty() || r.name == notification->name()->string()) &&
          (!r.object || r.object == notification->object())) {
        calls.push_back(r.call);
      }
    }
  }
  // Holds the notification until the last callback returns, even if one of them drops the caller's
  // reference.
  NSRetain(notification);
  for (auto& call : calls) (*call)(notification);
  notification->release();
}

void NSNotificationCenter::postNotificationName(const std::string& name, NSObject* object,
                                                NSDictionary* userInfo) {
  NSNotification* notification = new NSNotification(name, object, userInfo);
  postNotification(notification);
  // Drops the reference from `new`, so posting by name needs no autorelease pool for the
  // notification.
  notification->release();
}

size_t NSNotificationCenter::observerCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return registrations_.size();
}
