/*
 * Keeps a browser's frames as one main frame plus a flat list of named sub-frames, and passes its
 * messages to the browser process through the Sender callback. Frames take their ids from one
 * counter and are found by id or by name. Close detaches the frames and drops them; a null
 * main_frame_ then marks the browser as closed, so that name lookups answer null, the frame count
 * is zero and sending fails.
 */
#include "libcef/renderer/browser_impl.h"

#include <utility>

namespace cef_internal {

CefBrowserImpl::CefBrowserImpl(int identifier, Sender sender)
    : identifier_(identifier), sender_(std::move(sender)) {
  // The counter starts at 1, so the main frame has id 1 and sub-frames follow from 2.
  main_frame_ = new CefFrameImpl(this, next_frame_id_++, std::string(), true);
}

int CefBrowserImpl::GetIdentifier() { return identifier_; }

bool CefBrowserImpl::IsSame(CefRefPtr<CefBrowser> that) { return that.get() == this; }

bool CefBrowserImpl::IsPopup() { return false; }

bool CefBrowserImpl::HasDocument() { return main_frame_ && main_frame_->context(); }

CefRefPtr<CefFrame> CefBrowserImpl::GetMainFrame() { return main_frame_.get(); }

CefRefPtr<CefFrame> CefBrowserImpl::GetFocusedFrame() {
  // The main frame stands in while no focus has been set.
  return focused_frame_ ? focused_frame_.get() : main_frame_.get();
}

CefRefPtr<CefFrame> CefBrowserImpl::GetFrame(int64 identifier) {
  if (main_frame_ && main_frame_->GetIdentifier() == identifier) return main_frame_.get();
  for (const auto& frame : sub_frames_)
    if (frame->GetIdentifier() == identifier) return frame.get();
  return nullptr;
}

CefRefPtr<CefFrame> CefBrowserImpl::GetFrame(const CefString& name) {
  if (!main_frame_) return nullptr;
  if (name.empty()) return main_frame_.get();
  for (const auto& frame : sub_frames_)
    if (frame->GetName() == name) return frame.get();
  return nullptr;
}

size_t CefBrowserImpl::GetFrameCount() { return main_frame_ ? 1 + sub_frames_.size() : 0; }

void CefBrowserImpl::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers.clear();
  if (!main_frame_) return;
  identifiers.push_back(main_frame_->GetIdentifier());
  for (const auto& frame : sub_frames_) identifiers.push_back(frame->GetIdentifier());
}

void CefBrowserImpl::GetFrameNames(std::vector<CefString>& names) {
  names.clear();
  if (!main_frame_) return;
  // Same order as GetFrameIdentifiers, so equal positions in the two vectors belong to the same
  // frame.
  names.push_back(main_frame_->GetName());
  for (const auto& frame : sub_frames_) names.push_back(frame->GetName());
}

bool CefBrowserImpl::SendProcessMessage(cef_process_id_t target_process,
                                        CefRefPtr<CefProcessMessage> message) {
  if (target_process != PID_BROWSER || !message || !message->IsValid() || !main_frame_)
    return false;
  return sender_(identifier_, message);
}

CefRefPtr<CefFrameImpl> CefBrowserImpl::GetOrCreateSubFrame(const std::string& name) {
  // The name is a sub-frame's identity here: asking twice for one name gives the same frame and
  // uses up one id.
  for (const auto& frame : sub_frames_)
    if (frame->GetName().ToString() == name) return frame;
  CefRefPtr<CefFrameImpl> frame = new CefFrameImpl(this, next_frame_id_++, name, false);
  sub_frames_.push_back(frame);
  return frame;
}

std::vector<CefRefPtr<CefFrameImpl>> CefBrowserImpl::FramesForClose() const {
  std::vector<CefRefPtr<CefFrameImpl>> frames = sub_frames_;
  if (main_frame_) frames.push_back(main_frame_);
  return frames;
}

void CefBrowserImpl::Close() {
  // Walks a copy of the list, whose references keep each frame alive through its Detach and whose
  // iteration does not depend on sub_frames_ staying unchanged.
  for (const auto& frame : FramesForClose()) frame->Detach();
  sub_frames_.clear();
  main_frame_ = nullptr;
  focused_frame_ = nullptr;
}

}  // namespace cef_internal
