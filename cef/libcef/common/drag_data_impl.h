// The implementation of CefDragData, and the plain record behind it through
// which the browser side builds the drag data of a page and reads a drop.
#ifndef CEF_LIBCEF_COMMON_DRAG_DATA_IMPL_H_
#define CEF_LIBCEF_COMMON_DRAG_DATA_IMPL_H_

#include <mutex>
#include <string>
#include <vector>

#include "include/cef_drag_data.h"

namespace cef_internal {

// One entry of a drag's file list.
struct DropFile {
  CefString path;
  CefString display_name;
};

// Everything a drag carries. |file_contents| holds bytes, not text.
struct DropData {
  CefString link_url;
  CefString link_title;
  CefString link_metadata;
  CefString fragment_text;
  CefString fragment_html;
  CefString fragment_base_url;
  CefString file_name;
  std::string file_contents;
  std::vector<DropFile> files;
};

class CefDragDataImpl : public CefDragData {
 public:
  // Drag data that a page starts is made with |read_only| true.
  explicit CefDragDataImpl(DropData data, bool read_only = false);

  // A copy of everything the data holds, for the browser side.
  DropData data();

  // CefDragData methods.
  CefRefPtr<CefDragData> Clone() override;
  bool IsReadOnly() override { return read_only_; }
  bool IsLink() override;
  bool IsFragment() override;
  bool IsFile() override;
  CefString GetLinkURL() override;
  CefString GetLinkTitle() override;
  CefString GetLinkMetadata() override;
  CefString GetFragmentText() override;
  CefString GetFragmentHtml() override;
  CefString GetFragmentBaseURL() override;
  CefString GetFileName() override;
  size_t GetFileContents(CefRefPtr<CefStreamWriter> writer) override;
  bool GetFileNames(std::vector<CefString>& names) override;
  void SetLinkURL(const CefString& url) override;
  void SetLinkTitle(const CefString& title) override;
  void SetLinkMetadata(const CefString& data) override;
  void SetFragmentText(const CefString& text) override;
  void SetFragmentHtml(const CefString& html) override;
  void SetFragmentBaseURL(const CefString& base_url) override;
  void ResetFileContents() override;
  void AddFile(const CefString& path, const CefString& display_name) override;

 private:
  CefString Get(CefString DropData::*field);
  // Stores |value| in |field| unless the data is read-only.
  void Set(CefString DropData::*field, const CefString& value);

  std::mutex lock_;
  DropData data_;
  const bool read_only_;

  IMPLEMENT_REFCOUNTING(CefDragDataImpl);
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_COMMON_DRAG_DATA_IMPL_H_
