// An error as a value: a domain, a code and a text for people.
#ifndef MACOS_FOUNDATION_NSERROR_H_
#define MACOS_FOUNDATION_NSERROR_H_

#include <string>

#include "Foundation/NSString.h"

extern const char* const NSPOSIXErrorDomain;

class NSError : public NSObject {
 public:
  NSError(const std::string& domain, NSInteger code, const std::string& localizedDescription);
  // An autoreleased error of NSPOSIXErrorDomain for `error_number` (errno),
  // described as "WHAT: strerror text".
  static NSError* errorWithPOSIXCode(int error_number, const std::string& what);

  const std::string& domain() const { return domain_; }
  NSInteger code() const { return code_; }
  NSString* localizedDescription() const { return NSStr(localized_description_); }
  std::string description() const override { return localized_description_; }

 private:
  std::string domain_;
  NSInteger code_;
  std::string localized_description_;
};

#endif  // MACOS_FOUNDATION_NSERROR_H_
