// The native half of the page bridge: registers the page script as the V8
// extension "v8/ORV_nativeClient" and answers the native functions it
// declares. One handler per renderer process, used on the renderer main
// thread only, inside native calls from page script.
#ifndef SHARED_TRIGGER_HANDLER_H_
#define SHARED_TRIGGER_HANDLER_H_

#include <log4cxx/logger.h>

#include <string>

#include "include/cef_v8.h"

class TriggerHandler : public CefV8Handler {
 public:
  // Logger "com.orv.sb.TriggerHandler"; every line of the bridge goes here.
  static log4cxx::LoggerPtr logger;

  TriggerHandler();

  // Registers the page script with this handler. On refusal logs a WARN
  // and the process's pages get no ORV_native; on success CEF keeps the
  // handler alive for the life of the process.
  void setup();

  // CefV8Handler method. Answers the native functions onEvent, quit,
  // castle, getPlatformInfo, addReadinessTests, getSavedReadiness,
  // parseSecurityDetails and quitting. Each call has one byte bound for
  // what native code copies of the page's values, shared with the calls it
  // sets off (see v8util::Conversion): a string argument past it is refused
  // before anything of it is copied, and the function sees null in its
  // place (onEvent and quit send null for it). Bad arguments or an unknown name set
  // the exception "Invalid method arguments" and return true; false only
  // when onEvent, quit or parseSecurityDetails run in a context without a
  // browser (nothing is applied or sent then).
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override;

  // Raises the page event |eventName| (with |payload| unless it is empty)
  // in the main frame of the current context's browser, by running one call
  // of ORV_native.sendEvent there; both texts arrive unchanged. False, with
  // nothing run, when there is no browser or main frame.
  virtual bool trigger(std::string eventName, std::string payload);

  // Sets every scalar member of the platform-info object as a property of
  // |object|; null, array and object members are logged and left out.
  void setPlatformInfo(CefRefPtr<CefV8Value>& object);

  // Appends the native readiness tests to the page's array |tests|, each
  // with "id" and "order" set to its one-based position. An array whose
  // length has reached the largest int is left as it is.
  void addReadinessTests(CefRefPtr<CefV8Value>& tests);

 private:
  ~TriggerHandler() override;

  // One call's arguments as its function may read them.
  struct Call;

  bool OnEvent(Call& call, CefString& exception);
  bool Quit(Call& call);
  bool ParseSecurityDetails(const CefV8ValueList& arguments, CefString& exception);

  IMPLEMENT_REFCOUNTING(TriggerHandler);
};

#endif  // SHARED_TRIGGER_HANDLER_H_
