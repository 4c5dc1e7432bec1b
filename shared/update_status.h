// The outcome of an update step (checking, signing, reading keys): OK, or an
// error (a publisher mismatch or another failure) whose message says what is
// wrong in words fit for a log line and an alert. Returned as a value;
// nothing here throws.
#ifndef SHARED_UPDATE_STATUS_H_
#define SHARED_UPDATE_STATUS_H_

#include <string>
#include <utility>

namespace orv {

class [[nodiscard]] UpdateStatus {
 public:
  static UpdateStatus OK() { return UpdateStatus(); }
  static UpdateStatus Error(std::string message) {
    UpdateStatus status;
    status.failed_ = true;
    status.message_ = std::move(message);
    return status;
  }

  // An error that shows the update is not what its publisher signed: a
  // signature that does not hold, or content or a listing that differs from
  // the signed manifest. Any other error is a failure here (a name unzip
  // would change, no space left, ...), which says what it is.
  static UpdateStatus Mismatch(std::string message) {
    UpdateStatus status = Error(std::move(message));
    status.mismatch_ = true;
    return status;
  }

  bool ok() const { return !failed_; }
  bool mismatch() const { return mismatch_; }
  // Empty when ok().
  const std::string& message() const { return message_; }

 private:
  UpdateStatus() = default;

  bool failed_ = false;
  bool mismatch_ = false;
  std::string message_;
};

// |path| between double quotes, with quotes, backslashes and control bytes
// written as escapes, so that a name taken from an archive cannot break or
// forge a log line.
std::string Quoted(const std::string& path);

}  // namespace orv

#endif  // SHARED_UPDATE_STATUS_H_
