// A browser as its renderer knows it: an identifier, a main frame and named
// sub-frames, and the road to the browser process for its messages.
#ifndef CEF_LIBCEF_RENDERER_BROWSER_IMPL_H_
#define CEF_LIBCEF_RENDERER_BROWSER_IMPL_H_

#include <functional>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "libcef/renderer/frame_impl.h"

namespace cef_internal {

class CefBrowserImpl : public CefBrowser {
 public:
  // Delivers a message of browser |id| to the browser process; false when it
  // cannot be sent.
  using Sender = std::function<bool(int id, CefRefPtr<CefProcessMessage> message)>;

  CefBrowserImpl(int identifier, Sender sender);

  // CefBrowser methods.
  int GetIdentifier() override;
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override;
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override;
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override;
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;
  // Only PID_BROWSER is reachable from a renderer.
  bool SendProcessMessage(cef_process_id_t target_process,
                          CefRefPtr<CefProcessMessage> message) override;

  // The renderer's own handling.
  CefRefPtr<CefFrameImpl> main_frame() const { return main_frame_; }
  // The sub-frame named |name|, made on first use.
  CefRefPtr<CefFrameImpl> GetOrCreateSubFrame(const std::string& name);
  // Sub-frames in creation order, then the main frame.
  std::vector<CefRefPtr<CefFrameImpl>> FramesForClose() const;
  void set_focused_frame(CefRefPtr<CefFrameImpl> frame) { focused_frame_ = frame; }
  // Detaches every frame; the browser can send nothing afterwards.
  void Close();

 private:
  const int identifier_;
  Sender sender_;
  int64 next_frame_id_ = 1;
  CefRefPtr<CefFrameImpl> main_frame_;
  CefRefPtr<CefFrameImpl> focused_frame_;
  std::vector<CefRefPtr<CefFrameImpl>> sub_frames_;

  IMPLEMENT_REFCOUNTING(CefBrowserImpl);
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_BROWSER_IMPL_H_
