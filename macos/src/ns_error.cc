/*
 * Builds errors whose description is the caller's text joined to strerror's, so ENOENT for "/a"
 * reads "/a: No such file or directory" on Linux.
 */
#include "Foundation/NSError.h"

#include <cstring>

const char* const NSPOSIXErrorDomain = "NSPOSIXErrorDomain";

NSError::NSError(const std::string& domain, NSInteger code, const std::string& localizedDescription)
    : domain_(domain), code_(code), localized_description_(localizedDescription) {}

NSError* NSError::errorWithPOSIXCode(int error_number, const std::string& what) {
  return NSAutorelease(
      new NSError(NSPOSIXErrorDomain, error_number, what + ": " + std::strerror(error_number)));
}
