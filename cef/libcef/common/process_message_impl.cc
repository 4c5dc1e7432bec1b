/*
 * Builds process messages as a fixed name plus a list of arguments, whose node is marked owned
 * because it belongs to the message. MarkReceived freezes a message together with its arguments,
 * while a copy of a frozen one starts out writable.
 */
#include "libcef/common/process_message_impl.h"

#include <memory>
#include <utility>

namespace cef_internal {

CefProcessMessageImpl::CefProcessMessageImpl(const CefString& name,
                                             CefRefPtr<CefListValueImpl> arguments)
    : name_(name), arguments_(std::move(arguments)) {
  arguments_->node()->owned = true;
}

void CefProcessMessageImpl::SetReadOnly() {
  read_only_ = true;
  arguments_->SetReadOnly(true);
}

CefRefPtr<CefProcessMessage> CefProcessMessageImpl::Copy() {
  CefRefPtr<CefListValue> copy = arguments_->Copy();
  return new CefProcessMessageImpl(name_, static_cast<CefListValueImpl*>(copy.get()));
}

bool MarkReceived(CefRefPtr<CefProcessMessage> message) {
  // The cast gives null both for a null message and for another implementation of
  // CefProcessMessage, so either ends in false.
  auto* impl = dynamic_cast<CefProcessMessageImpl*>(message.get());
  if (!impl) return false;
  impl->SetReadOnly();
  return true;
}

}  // namespace cef_internal

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new cef_internal::CefProcessMessageImpl(
      name, new cef_internal::CefListValueImpl(std::make_shared<cef_internal::ListNode>()));
}
