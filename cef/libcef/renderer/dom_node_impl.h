// The focused node that the browser process describes: only whether it is
// editable is known in this renderer.
#ifndef CEF_LIBCEF_RENDERER_DOM_NODE_IMPL_H_
#define CEF_LIBCEF_RENDERER_DOM_NODE_IMPL_H_

#include "include/cef_dom.h"

namespace cef_internal {

class CefDOMNodeImpl : public CefDOMNode {
 public:
  explicit CefDOMNodeImpl(bool editable) : editable_(editable) {}

  bool IsEditable() override { return editable_; }

 private:
  const bool editable_;

  IMPLEMENT_REFCOUNTING(CefDOMNodeImpl);
};

}  // namespace cef_internal

#endif  // CEF_LIBCEF_RENDERER_DOM_NODE_IMPL_H_
