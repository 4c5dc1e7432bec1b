// CefListValue: a list of typed entries, the argument list of a process
// message. Not thread-safe; use one list on one thread at a time.
#ifndef CEF_INCLUDE_CEF_VALUES_H_
#define CEF_INCLUDE_CEF_VALUES_H_

#include <cstddef>

#include "include/cef_base.h"

typedef cef_value_type_t CefValueType;

class CefListValue : public virtual CefBase {
 public:
  // A new, empty, writable list.
  static CefRefPtr<CefListValue> Create();

  // False once the list has been detached from the list that owned it
  // (its entry was replaced, removed or cleared). Every method of an
  // invalid list fails: getters give their empty value, setters false.
  virtual bool IsValid() = 0;
  // True when the list is an entry of another list or the argument list
  // of a process message.
  virtual bool IsOwned() = 0;
  // True for the argument list of a message received from another process.
  virtual bool IsReadOnly() = 0;
  // True when both refer to the same underlying list.
  virtual bool IsSame(CefRefPtr<CefListValue> that) = 0;
  // True when both hold equal entries.
  virtual bool IsEqual(CefRefPtr<CefListValue> that) = 0;
  // A writable deep copy that no one owns.
  virtual CefRefPtr<CefListValue> Copy() = 0;

  // Grows (with null entries) or shrinks the list to |size| entries.
  virtual bool SetSize(size_t size) = 0;
  virtual size_t GetSize() = 0;
  virtual bool Clear() = 0;
  // Removes the entry at |index|; later entries move down.
  virtual bool Remove(size_t index) = 0;
  // The entry's type; VTYPE_INVALID for an index beyond the end.
  virtual CefValueType GetType(size_t index) = 0;

  // Getters answer false, 0, 0.0, "" or null when the index is out of range
  // or the entry has another type. No conversions are made (an int entry
  // does not read as a double).
  virtual bool GetBool(size_t index) = 0;
  virtual int GetInt(size_t index) = 0;
  virtual double GetDouble(size_t index) = 0;
  virtual CefString GetString(size_t index) = 0;
  // The nested list itself, not a copy: changes made through it show in
  // this list. It becomes invalid when its entry is replaced or removed.
  virtual CefRefPtr<CefListValue> GetList(size_t index) = 0;

  // Setters store at |index|, growing the list with null entries when the
  // index is beyond the end. They answer false for an invalid or read-only
  // list.
  virtual bool SetNull(size_t index) = 0;
  virtual bool SetBool(size_t index, bool value) = 0;
  virtual bool SetInt(size_t index, int value) = 0;
  virtual bool SetDouble(size_t index, double value) = 0;
  virtual bool SetString(size_t index, const CefString& value) = 0;
  // Stores a deep copy of |value|, so |value| stays usable and unchanged
  // and no list can come to contain itself. Fails for a null or invalid
  // |value|.
  virtual bool SetList(size_t index, CefRefPtr<CefListValue> value) = 0;
};

#endif  // CEF_INCLUDE_CEF_VALUES_H_
