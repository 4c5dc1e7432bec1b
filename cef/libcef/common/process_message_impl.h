// The implementation of CefProcessMessage.
#ifndef CEF_LIBCEF_COMMON_PROCESS_MESSAGE_IMPL_H_
#define CEF_LIBCEF_COMMON_PROCESS_MESSAGE_IMPL_H_

#include "include/cef_process_message.h"
#include "libcef/common/values_impl.h"

namespace cef_internal {

class CefProcessMessageImpl : public CefProcessMessage {
 public:
  // |arguments| becomes the message's own list, owned by it.
  CefProcessMessageImpl(const CefString& name, CefRefPtr<CefListValueImpl> arguments);

  // Makes the message and its argument list read-only, as a message that
  // arrived from another process is.
  void SetReadOnly();

  // CefProcessMessage methods.
  bool IsValid() override { return true; }
  bool IsReadOnly() override { return read_only_; }
  CefRefPtr<CefProcessMessage> Copy() override;
  CefString GetName() override { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() override { return arguments_; }

 private:
  const CefString name_;
  CefRefPtr<CefListValueImpl> arguments_;
  bool read_only_ = false;

  IMPLEMENT_REFCOUNTING(CefProcessMessageImpl);
};

// Marks |message| as received from another process (read-only). Returns
// false for a null message.
bool MarkReceived(CefRefPtr<CefProcessMessage> message);

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_PROCESS_MESSAGE_IMPL_H_
