// A process's command line as CEF hands it to CefApp: the program, then
// switches of the form --name or --name=value, and other arguments.
#ifndef CEF_INCLUDE_CEF_COMMAND_LINE_H_
#define CEF_INCLUDE_CEF_COMMAND_LINE_H_

#include "include/cef_base.h"

class CefCommandLine : public virtual CefBase {
 public:
  // A new, empty command line.
  static CefRefPtr<CefCommandLine> CreateCommandLine();

  // Replaces the contents with |argv|; argv[0] is the program.
  virtual void InitFromArgv(int argc, const char* const* argv) = 0;
  // Switch names are given without the leading dashes.
  virtual bool HasSwitch(const CefString& name) = 0;
  // The value after '='; empty when the switch is absent or has none.
  virtual CefString GetSwitchValue(const CefString& name) = 0;
  // Adds --name=value, or --name when |value| is empty.
  virtual void AppendSwitchWithValue(const CefString& name, const CefString& value) = 0;
};

#endif  // CEF_INCLUDE_CEF_COMMAND_LINE_H_
