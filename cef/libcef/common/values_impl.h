// The list behind CefListValue, shared between a list and the views of it
// that GetList hands out.
#ifndef CEF_LIBCEF_COMMON_VALUES_IMPL_H_
#define CEF_LIBCEF_COMMON_VALUES_IMPL_H_

#include <memory>
#include <variant>
#include <vector>

#include "include/cef_values.h"

namespace cef_internal {

struct ListNode;

// One entry; std::monostate is the null entry.
using ListEntry =
    std::variant<std::monostate, bool, int, double, CefString, std::shared_ptr<ListNode>>;

struct ListNode {
  std::vector<ListEntry> entries;
  bool detached = false;   // its entry in the owning list is gone
  bool owned = false;      // an entry of a list, or a message's arguments
  bool read_only = false;  // received from another process
};

class CefListValueImpl : public CefListValue {
 public:
  explicit CefListValueImpl(std::shared_ptr<ListNode> node);

  // Makes the list and every list nested in it read-only, or writable again.
  void SetReadOnly(bool read_only);
  std::shared_ptr<ListNode> node() const { return node_; }

  // CefListValue methods.
  bool IsValid() override;
  bool IsOwned() override;
  bool IsReadOnly() override;
  bool IsSame(CefRefPtr<CefListValue> that) override;
  bool IsEqual(CefRefPtr<CefListValue> that) override;
  CefRefPtr<CefListValue> Copy() override;
  bool SetSize(size_t size) override;
  size_t GetSize() override;
  bool Clear() override;
  bool Remove(size_t index) override;
  CefValueType GetType(size_t index) override;
  bool GetBool(size_t index) override;
  int GetInt(size_t index) override;
  double GetDouble(size_t index) override;
  CefString GetString(size_t index) override;
  CefRefPtr<CefListValue> GetList(size_t index) override;
  bool SetNull(size_t index) override;
  bool SetBool(size_t index, bool value) override;
  bool SetInt(size_t index, int value) override;
  bool SetDouble(size_t index, double value) override;
  bool SetString(size_t index, const CefString& value) override;
  bool SetList(size_t index, CefRefPtr<CefListValue> value) override;

 private:
  bool CanWrite() const { return !node_->detached && !node_->read_only; }
  // Stores |entry| at |index|, growing the list and detaching the list the
  // entry held before.
  bool Store(size_t index, ListEntry entry);
  // The entry at |index|, or null when out of range or invalid.
  const ListEntry* Find(size_t index) const;

  std::shared_ptr<ListNode> node_;

  IMPLEMENT_REFCOUNTING(CefListValueImpl);
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_VALUES_IMPL_H_
