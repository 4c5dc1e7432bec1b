/*
 * Implements nested lists as a tree of shared nodes, where a CefListValueImpl is a thin view
 * holding one node. GetList wraps the child node itself, so a write through that view shows in the
 * parent, while Copy and SetList duplicate the whole subtree. Changes to the entries pass CanWrite
 * first, and a list that is replaced or removed is detached, which turns the views still holding
 * it invalid. Reads of a missing entry, or of one with another type, give a fallback value.
 */
#include "libcef/common/values_impl.h"

#include <utility>

namespace cef_internal {

namespace {

using NodePtr = std::shared_ptr<ListNode>;

// Marks |node| and everything nested in it as gone, so views of them fail
// softly instead of changing a list that no one reaches any more.
void Detach(const NodePtr& node) {
  node->detached = true;
  for (const ListEntry& entry : node->entries) {
    if (const NodePtr* child = std::get_if<NodePtr>(&entry)) Detach(*child);
  }
}

void DetachEntry(const ListEntry& entry) {
  if (const NodePtr* child = std::get_if<NodePtr>(&entry)) Detach(*child);
}

// Recurses because a view checks only its own node's flag: a nested list left unmarked could still
// be changed through GetList.
void MarkReadOnly(const NodePtr& node, bool read_only) {
  node->read_only = read_only;
  for (const ListEntry& entry : node->entries) {
    if (const NodePtr* child = std::get_if<NodePtr>(&entry)) MarkReadOnly(*child, read_only);
  }
}

// A writable, unowned deep copy of |node|'s entries.
NodePtr DeepCopy(const ListNode& node) {
  // The flags of the source are not carried over, so a copy of a read-only or detached node is
  // writable and valid. Nested nodes become owned here; the top one is left to the caller, since
  // only the caller knows whether it will be stored in something.
  NodePtr copy = std::make_shared<ListNode>();
  copy->entries.reserve(node.entries.size());
  for (const ListEntry& entry : node.entries) {
    if (const NodePtr* child = std::get_if<NodePtr>(&entry)) {
      NodePtr nested = DeepCopy(**child);
      nested->owned = true;
      copy->entries.emplace_back(std::move(nested));
    } else {
      copy->entries.push_back(entry);
    }
  }
  return copy;
}

bool Equal(const ListNode& a, const ListNode& b) {
  if (a.entries.size() != b.entries.size()) return false;
  for (size_t i = 0; i < a.entries.size(); ++i) {
    const ListEntry& x = a.entries[i];
    const ListEntry& y = b.entries[i];
    // Types must match as well as values: the int 1 and the double 1.0 have different indexes and
    // are unequal.
    if (x.index() != y.index()) return false;
    // Nested lists are compared by content, as x != y would compare the two pointers.
    if (const NodePtr* child = std::get_if<NodePtr>(&x)) {
      if (!Equal(**child, *std::get<NodePtr>(y))) return false;
    } else if (x != y) {
      return false;
    }
  }
  return true;
}

// Null for a null list and for a CefListValue of another class, so callers handle both as "no
// list".
NodePtr NodeOf(const CefRefPtr<CefListValue>& list) {
  auto* impl = dynamic_cast<CefListValueImpl*>(list.get());
  return impl ? impl->node() : nullptr;
}

}  // namespace

CefListValueImpl::CefListValueImpl(NodePtr node) : node_(std::move(node)) {}

void CefListValueImpl::SetReadOnly(bool read_only) { MarkReadOnly(node_, read_only); }

bool CefListValueImpl::IsValid() { return !node_->detached; }
bool CefListValueImpl::IsOwned() { return node_->owned; }
bool CefListValueImpl::IsReadOnly() { return node_->read_only; }

bool CefListValueImpl::IsSame(CefRefPtr<CefListValue> that) {
  // Two GetList calls for one entry give two view objects on the same node, so the nodes are
  // compared and not the views.
  return IsValid() && NodeOf(that) == node_;
}

bool CefListValueImpl::IsEqual(CefRefPtr<CefListValue> that) {
  NodePtr other = NodeOf(that);
  return IsValid() && other && !other->detached && Equal(*node_, *other);
}

CefRefPtr<CefListValue> CefListValueImpl::Copy() {
  if (!IsValid()) return nullptr;
  return new CefListValueImpl(DeepCopy(*node_));
}

bool CefListValueImpl::SetSize(size_t size) {
  if (!CanWrite()) return false;
  // Does work only when shrinking: going from 5 entries to 3 detaches any lists at 3 and 4. When
  // growing, resize adds std::monostate entries, which read as null.
  for (size_t i = size; i < node_->entries.size(); ++i) DetachEntry(node_->entries[i]);
  node_->entries.resize(size);
  return true;
}

size_t CefListValueImpl::GetSize() { return IsValid() ? node_->entries.size() : 0; }

bool CefListValueImpl::Clear() { return SetSize(0); }

bool CefListValueImpl::Remove(size_t index) {
  if (!CanWrite() || index >= node_->entries.size()) return false;
  // Must precede the erase, after which this index names the following entry or none.
  DetachEntry(node_->entries[index]);
  node_->entries.erase(node_->entries.begin() + index);
  return true;
}

// The pointer leads into the vector, so it is good only until the entries next change.
const ListEntry* CefListValueImpl::Find(size_t index) const {
  if (node_->detached || index >= node_->entries.size()) return nullptr;
  return &node_->entries[index];
}

CefValueType CefListValueImpl::GetType(size_t index) {
  const ListEntry* entry = Find(index);
  if (!entry) return VTYPE_INVALID;
  // Same order as ListEntry's alternatives.
  static const CefValueType kTypes[] = {VTYPE_NULL,   VTYPE_BOOL,   VTYPE_INT,
                                        VTYPE_DOUBLE, VTYPE_STRING, VTYPE_LIST};
  return kTypes[entry->index()];
}

namespace {
// Matches the type exactly and converts nothing: GetInt on an entry holding the double 2.0 gives
// the fallback 0.
template <typename T>
T GetAs(const ListEntry* entry, T fallback) {
  if (entry) {
    if (const T* value = std::get_if<T>(entry)) return *value;
  }
  return fallback;
}
}  // namespace

bool CefListValueImpl::GetBool(size_t index) { return GetAs<bool>(Find(index), false); }
int CefListValueImpl::GetInt(size_t index) { return GetAs<int>(Find(index), 0); }
double CefListValueImpl::GetDouble(size_t index) { return GetAs<double>(Find(index), 0.0); }
CefString CefListValueImpl::GetString(size_t index) {
  return GetAs<CefString>(Find(index), CefString());
}

CefRefPtr<CefListValue> CefListValueImpl::GetList(size_t index) {
  NodePtr child = GetAs<NodePtr>(Find(index), nullptr);
  if (!child) return nullptr;
  return new CefListValueImpl(child);
}

bool CefListValueImpl::Store(size_t index, ListEntry entry) {
  if (!CanWrite()) return false;
  // Storing at index 4 of a list of 2 makes it 5 long, with null entries at 2 and 3.
  if (index >= node_->entries.size()) node_->entries.resize(index + 1);
  DetachEntry(node_->entries[index]);
  node_->entries[index] = std::move(entry);
  return true;
}

bool CefListValueImpl::SetNull(size_t index) { return Store(index, std::monostate()); }
bool CefListValueImpl::SetBool(size_t index, bool value) { return Store(index, value); }
bool CefListValueImpl::SetInt(size_t index, int value) { return Store(index, value); }
bool CefListValueImpl::SetDouble(size_t index, double value) { return Store(index, value); }
bool CefListValueImpl::SetString(size_t index, const CefString& value) {
  return Store(index, value);
}

// Stores a snapshot, so later changes to |value| do not show here. Setting a list into itself
// therefore nests its former content and makes no cycle, in which the recursive helpers would
// never end.
bool CefListValueImpl::SetList(size_t index, CefRefPtr<CefListValue> value) {
  NodePtr source = NodeOf(value);
  if (!source || source->detached || !CanWrite()) return false;
  // Copy before storing: the source may be this list or an entry of it.
  NodePtr copy = DeepCopy(*source);
  copy->owned = true;
  copy->read_only = node_->read_only;
  return Store(index, std::move(copy));
}

}  // namespace cef_internal

CefRefPtr<CefListValue> CefListValue::Create() {
  return new cef_internal::CefListValueImpl(std::make_shared<cef_internal::ListNode>());
}
