/*
 * Holds the contents of a drag behind a mutex, so that threads can share it. After construction,
 * data_ is touched only under lock_, while read_only_ is const and is tested without it; on
 * read-only data the setters, AddFile and ResetFileContents return without effect. Text fields go
 * through Get and Set, which take a pointer to the DropData member, and values are handed out as
 * copies.
 */
#include "libcef/common/drag_data_impl.h"

#include <string>
#include <utility>

namespace cef_internal {

CefDragDataImpl::CefDragDataImpl(DropData data, bool read_only)
    : data_(std::move(data)), read_only_(read_only) {}

DropData CefDragDataImpl::data() {
  std::lock_guard<std::mutex> hold(lock_);
  return data_;
}

// Leaves |read_only| at its default, so the clone of read-only data can be changed.
CefRefPtr<CefDragData> CefDragDataImpl::Clone() { return new CefDragDataImpl(data()); }

// A link may also list files and still count as a link, but file contents rule it out.
bool CefDragDataImpl::IsLink() {
  std::lock_guard<std::mutex> hold(lock_);
  return !data_.link_url.empty() && data_.file_contents.empty();
}

// Decided by what is absent: no fragment field is consulted, so data with nothing set also gives
// true.
bool CefDragDataImpl::IsFragment() {
  std::lock_guard<std::mutex> hold(lock_);
  return data_.link_url.empty() && data_.file_contents.empty() && data_.files.empty();
}

bool CefDragDataImpl::IsFile() {
  std::lock_guard<std::mutex> hold(lock_);
  return data_.link_url.empty() && (!data_.file_contents.empty() || !data_.files.empty());
}

CefString CefDragDataImpl::Get(CefString DropData::*field) {
  std::lock_guard<std::mutex> hold(lock_);
  return data_.*field;
}

void CefDragDataImpl::Set(CefString DropData::*field, const CefString& value) {
  if (read_only_) return;
  std::lock_guard<std::mutex> hold(lock_);
  data_.*field = value;
}

CefString CefDragDataImpl::GetLinkURL() { return Get(&DropData::link_url); }
CefString CefDragDataImpl::GetLinkTitle() { return Get(&DropData::link_title); }
CefString CefDragDataImpl::GetLinkMetadata() { return Get(&DropData::link_metadata); }
CefString CefDragDataImpl::GetFragmentText() { return Get(&DropData::fragment_text); }
CefString CefDragDataImpl::GetFragmentHtml() { return Get(&DropData::fragment_html); }
CefString CefDragDataImpl::GetFragmentBaseURL() { return Get(&DropData::fragment_base_url); }
CefString CefDragDataImpl::GetFileName() { return Get(&DropData::file_name); }

// With a null writer the result is the size in bytes, so a caller can ask for it first. The lock
// is held during Write, so |writer| must not call back into this object.
size_t CefDragDataImpl::GetFileContents(CefRefPtr<CefStreamWriter> writer) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::string& contents = data_.file_contents;
  if (contents.empty() || !writer) return contents.size();
  return writer->Write(contents.data(), 1, contents.size());
}

// Appends to |names| without clearing it; the result tells whether this drag has files, not
// whether |names| is empty.
bool CefDragDataImpl::GetFileNames(std::vector<CefString>& names) {
  std::lock_guard<std::mutex> hold(lock_);
  for (const DropFile& file : data_.files) names.push_back(file.path);
  return !data_.files.empty();
}

void CefDragDataImpl::SetLinkURL(const CefString& url) { Set(&DropData::link_url, url); }
void CefDragDataImpl::SetLinkTitle(const CefString& title) { Set(&DropData::link_title, title); }
void CefDragDataImpl::SetLinkMetadata(const CefString& data) {
  Set(&DropData::link_metadata, data);
}
void CefDragDataImpl::SetFragmentText(const CefString& text) {
  Set(&DropData::fragment_text, text);
}
void CefDragDataImpl::SetFragmentHtml(const CefString& html) {
  Set(&DropData::fragment_html, html);
}
void CefDragDataImpl::SetFragmentBaseURL(const CefString& base_url) {
  Set(&DropData::fragment_base_url, base_url);
}

// Clears the name along with the bytes; the list in |files| stays.
void CefDragDataImpl::ResetFileContents() {
  if (read_only_) return;
  std::lock_guard<std::mutex> hold(lock_);
  data_.file_name.clear();
  std::string().swap(data_.file_contents);  // gives the memory back too
}

void CefDragDataImpl::AddFile(const CefString& path, const CefString& display_name) {
  if (read_only_) return;
  std::lock_guard<std::mutex> hold(lock_);
  data_.files.push_back(DropFile{path, display_name});
}

}  // namespace cef_internal

CefRefPtr<CefDragData> CefDragData::Create() {
  return new cef_internal::CefDragDataImpl(cef_internal::DropData());
}
