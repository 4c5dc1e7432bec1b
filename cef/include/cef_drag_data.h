// CefDragData: what a drag carries, either out of a page (a link, a text
// fragment, a file's contents) or into it (a text, a list of files).
#ifndef CEF_INCLUDE_CEF_DRAG_DATA_H_
#define CEF_INCLUDE_CEF_DRAG_DATA_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_stream.h"

// Drag data that CEF hands out for a drag starting in a page is read-only:
// its setters do nothing. Data made with Create or Clone is writable. The
// methods may be called on any thread.
class CefDragData : public virtual CefBase {
 public:
  // New, empty, writable drag data.
  static CefRefPtr<CefDragData> Create();

  // A writable copy of everything, file contents and file list included.
  virtual CefRefPtr<CefDragData> Clone() = 0;
  virtual bool IsReadOnly() = 0;

  // The kinds do not overlap: a link is a link URL without file contents; a
  // file is file contents or a file list without a link URL; a fragment is
  // neither. A link URL together with file contents (an image with its
  // address) is none of the three.
  virtual bool IsLink() = 0;
  virtual bool IsFragment() = 0;
  virtual bool IsFile() = 0;

  virtual CefString GetLinkURL() = 0;
  virtual CefString GetLinkTitle() = 0;
  virtual CefString GetLinkMetadata() = 0;
  // The text and HTML of a dragged fragment and the URL its HTML is relative to.
  virtual CefString GetFragmentText() = 0;
  virtual CefString GetFragmentHtml() = 0;
  virtual CefString GetFragmentBaseURL() = 0;

  // The name of the dragged file whose contents the data carries; empty when
  // it carries none.
  virtual CefString GetFileName() = 0;
  // With a null |writer|: the size of the file contents in bytes, 0 when
  // there are none. Otherwise writes the contents into |writer| with one
  // Write of element size 1 and returns what that Write answers (0, writing
  // nothing, when there are no contents).
  virtual size_t GetFileContents(CefRefPtr<CefStreamWriter> writer) = 0;
  // Appends the paths of the file list to |names|. False, appending nothing,
  // when the list is empty.
  virtual bool GetFileNames(std::vector<CefString>& names) = 0;

  virtual void SetLinkURL(const CefString& url) = 0;
  virtual void SetLinkTitle(const CefString& title) = 0;
  virtual void SetLinkMetadata(const CefString& data) = 0;
  virtual void SetFragmentText(const CefString& text) = 0;
  virtual void SetFragmentHtml(const CefString& html) = 0;
  virtual void SetFragmentBaseURL(const CefString& base_url) = 0;
  // Drops the file name and the file contents; the file list stays.
  virtual void ResetFileContents() = 0;
  // Appends a file to the file list; |display_name| may be empty.
  virtual void AddFile(const CefString& path, const CefString& display_name) = 0;
};

#endif  // CEF_INCLUDE_CEF_DRAG_DATA_H_
