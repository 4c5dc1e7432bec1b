// Notifications and the process's default notification centre. Observers are
// not retained (as on macOS): an observer removes itself before it goes.
#ifndef MACOS_FOUNDATION_NSNOTIFICATION_H_
#define MACOS_FOUNDATION_NSNOTIFICATION_H_

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/NSArray.h"

class NSNotification : public NSObject {
 public:
  NSNotification(const std::string& name, NSObject* object, NSDictionary* userInfo);
  static NSNotification* notificationWithName(const std::string& name, NSObject* object,
                                              NSDictionary* userInfo = nullptr);
  NSString* name() const { return name_; }
  NSObject* object() const { return object_; }
  NSDictionary* userInfo() const { return user_info_; }

 protected:
  void dealloc() override;

 private:
  NSString* name_;
  NSObject* object_;
  NSDictionary* user_info_;
};

class NSNotificationCenter : public NSObject {
 public:
  static NSNotificationCenter* defaultCenter();

  // addObserver:selector:name:object: an empty name matches every name, a
  // nil object every sender.
  template <class T>
  void addObserver(T* observer, void (T::*selector)(NSNotification*), const std::string& name,
                   NSObject* object) {
    AddObserver(
        observer, [observer, selector](NSNotification* n) { (observer->*selector)(n); }, name,
        object);
  }
  // removeObserver: every registration of `observer`.
  void removeObserver(NSObject* observer);
  // removeObserver:name:object: an empty name and a nil object match all.
  void removeObserver(NSObject* observer, const std::string& name, NSObject* object);
  // Delivers on the calling thread to every matching observer, in order of
  // registration; observers added or removed meanwhile take effect next time.
  void postNotification(NSNotification* notification);
  void postNotificationName(const std::string& name, NSObject* object,
                            NSDictionary* userInfo = nullptr);
  // Registrations held (for tests).
  size_t observerCount() const;

 protected:
  void AddObserver(NSObject* observer, std::function<void(NSNotification*)> call,
                   const std::string& name, NSObject* object);

 private:
  struct Registration {
    NSObject* observer;
    std::string name;
    NSObject* object;
    std::shared_ptr<std::function<void(NSNotification*)>> call;
  };
  mutable std::mutex mutex_;
  std::vector<Registration> registrations_;
};

#endif  // MACOS_FOUNDATION_NSNOTIFICATION_H_
