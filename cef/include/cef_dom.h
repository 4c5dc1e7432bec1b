// A node of a frame's document, as render-process callbacks see it.
#ifndef CEF_INCLUDE_CEF_DOM_H_
#define CEF_INCLUDE_CEF_DOM_H_

#include "include/cef_base.h"

class CefDOMNode : public virtual CefBase {
 public:
  // True for a node that takes text input: an editable form field or
  // content-editable element.
  virtual bool IsEditable() = 0;
};

#endif  // CEF_INCLUDE_CEF_DOM_H_
