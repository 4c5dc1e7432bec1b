/*
 * Installs two native functions in a page's V8 context, one that starts a query to the browser
 * process and one that cancels it, and routes answers back to the page's callbacks. A page call
 * passes from V8 through RouterFunctionHandler to RouterRendererSide, which records the query
 * before sending it. An answer is matched by request id and context id together. A context must
 * have been registered by OnContextCreated before its calls are served, and its release ends the
 * queries it still has pending.
 */
#include "include/wrapper/cef_message_router.h"

#include <map>
#include <vector>

#include "libcef/common/ipc_router_messages.h"

namespace {

class RouterRendererSide;

// The native side of the query and cancel functions. V8 keeps it alive as
// long as the functions live, which may be longer than the router: the
// router cuts the link when it goes.
class RouterFunctionHandler : public CefV8Handler {
 public:
  explicit RouterFunctionHandler(RouterRendererSide* router) : router_(router) {}

  void Detach() { router_ = nullptr; }

  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override;

 private:
  RouterRendererSide* router_;

  IMPLEMENT_REFCOUNTING(RouterFunctionHandler);
};

class RouterRendererSide : public CefMessageRouterRendererSide {
 public:
  // Both functions in every context share this one handler. It points back with a raw pointer, so
  // there is no reference cycle, but the destructor has to cut that pointer.
  explicit RouterRendererSide(const CefMessageRouterConfig& config)
      : config_(config),
        query_message_(cef_internal::QueryMessageName(config)),
        cancel_message_(cef_internal::CancelMessageName(config)),
        handler_(new RouterFunctionHandler(this)) {}

  ~RouterRendererSide() override { handler_->Detach(); }

  // CefMessageRouterRendererSide methods.
  void OnContextCreated(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                        CefRefPtr<CefV8Context> context) override {
    if (!context || !context->Enter()) return;
    // The page can neither overwrite nor delete the functions, and they do not appear when it
    // enumerates the global object.
    const auto attributes = static_cast<CefV8Value::PropertyAttribute>(
        V8_PROPERTY_ATTRIBUTE_READONLY | V8_PROPERTY_ATTRIBUTE_DONTENUM |
        V8_PROPERTY_ATTRIBUTE_DONTDELETE);
    CefRefPtr<CefV8Value> global = context->GetGlobal();
    // The handler is the same for both, so the name given here is what Execute later uses to tell
    // a query from a cancel.
    for (const CefString& name : {config_.js_query_function, config_.js_cancel_function}) {
      global->SetValue(name, CefV8Value::CreateFunction(name, handler_.get()), attributes);
    }
    context->Exit();
    contexts_[next_context_id_++] = context;
  }

  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> /*frame*/,
                         CefRefPtr<CefV8Context> context) override {
    const int context_id = ContextId(context);
    if (!context_id) return;
    contexts_.erase(context_id);
    // The browser process learns that nobody waits for these answers.
    for (auto it = queries_.begin(); it != queries_.end();) {
      // The map is keyed by request id, so finding one context's queries takes a walk over all of
      // them.
      if (it->second.context_id != context_id) {
        ++it;
        continue;
      }
      // The request id is read before the erase destroys the entry; erase then returns the next
      // position, which is why the loop header does not advance.
      if (browser) SendCancel(browser, context_id, it->first);
      it = queries_.erase(it);
    }
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> /*browser*/, CefProcessId /*source_process*/,
                                CefRefPtr<CefProcessMessage> message) override {
    // False leaves the message to somebody else. Past this point the name has marked it as the
    // router's own, so every path returns true even when no callback runs.
    if (!message || message->GetName().ToString() != query_message_) return false;
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    if (args->GetSize() < 4 || args->GetType(0) != VTYPE_INT || args->GetType(1) != VTYPE_INT ||
        args->GetType(2) != VTYPE_BOOL)
      return true;  // ours, but malformed: nothing to deliver
    // An answer holds the context id, the request id and a success flag, followed by the answer
    // text on success or by an int and a text on failure.
    const int context_id = args->GetInt(0);
    const int request_id = args->GetInt(1);
    const bool success = args->GetBool(2);

    auto query = queries_.find(request_id);
    // Both ids must agree: if query 7 came from context 2, an answer naming context 3 and query 7
    // is dropped and the query stays pending.
    if (query == queries_.end() || query->second.context_id != context_id)
      return true;  // cancelled, or its context is gone
    auto context = contexts_.find(context_id);
    if (context == contexts_.end() || !context->second->IsValid()) {
      queries_.erase(query);
      return true;
    }
    // A copy, because the map entry may be erased on the next line while its callbacks are still
    // needed.
    Query pending = query->second;
    // Ended before the callback runs, so the callback may ask again.
    if (!pending.persistent || !success) queries_.erase(query);

    // Holds its own reference, so the context object outlives the callback even if contexts_ loses
    // its entry meanwhile.
    CefRefPtr<CefV8Context> v8_context = context->second;
    if (!v8_context->Enter()) return true;
    CefV8ValueList callback_args;
    CefRefPtr<CefV8Value> callback;
    if (success) {
      callback = pending.on_success;
      callback_args.push_back(CefV8Value::CreateString(args->GetString(3)));
    } else {
      callback = pending.on_failure;
      callback_args.push_back(CefV8Value::CreateInt(args->GetInt(3)));
      callback_args.push_back(CefV8Value::CreateString(args->GetString(4)));
    }
    // The page may have left this callback out; the answer is then consumed without a call.
    if (callback) callback->ExecuteFunctionWithContext(v8_context, nullptr, callback_args);
    v8_context->Exit();
    return true;
  }

  // Page calls, from RouterFunctionHandler.
  bool Execute(const CefString& name, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) {
    // The caller is identified by V8's current context and not by an argument, so a page cannot
    // pass another context's id.
    CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
    const int context_id = ContextId(context);
    CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
    if (!context_id || !browser) {
      // Returning true with an exception set makes the page's call throw; false would mean that
      // the call was not handled.
      exception = "no query channel in this context";
      return true;
    }
    if (name == config_.js_query_function)
      return StartQuery(context_id, browser, arguments, retval, exception);
    if (name == config_.js_cancel_function)
      return CancelQuery(context_id, browser, arguments, retval, exception);
    return false;
  }

 private:
  // What has to be remembered to answer a query: where it came from, whether it outlives a
  // successful answer, and whom to call.
  struct Query {
    int context_id;
    // A success leaves a persistent query pending for further answers; a failure ends it all the
    // same.
    bool persistent;
    CefRefPtr<CefV8Value> on_success;  // null when not given
    CefRefPtr<CefV8Value> on_failure;
  };

  // cefQuery({request, persistent, onSuccess, onFailure}) -> query id.
  bool StartQuery(int context_id, CefRefPtr<CefBrowser> browser, const CefV8ValueList& arguments,
                  CefRefPtr<CefV8Value>& retval, CefString& exception) {
    const std::string usage = config_.js_query_function.ToString() +
                              " expects one object: {request: string, persistent: bool, "
                              "onSuccess: function, onFailure: function}";
    if (arguments.size() != 1 || !arguments[0]->IsObject()) {
      exception = usage;
      return true;
    }
    CefRefPtr<CefV8Value> options = arguments[0];
    CefRefPtr<CefV8Value> request = options->GetValue("request");
    CefRefPtr<CefV8Value> persistent = options->GetValue("persistent");
    Query query{context_id, false, options->GetValue("onSuccess"), options->GetValue("onFailure")};
    // Accepts an option that is absent or of the right type, and turns undefined into null. When
    // persistent is missing, the caller passes false for the type, but the value becomes null
    // first and the result is true. A number gives false and so the usage error, as does an
    // explicit JavaScript null.
    auto optional = [](CefRefPtr<CefV8Value>& value, bool is_right_type) {
      if (value && value->IsUndefined()) value = nullptr;
      return !value || is_right_type;
    };
    if (!request || !request->IsString() ||
        !optional(persistent, persistent && persistent->IsBool()) ||
        !optional(query.on_success, query.on_success && query.on_success->IsFunction()) ||
        !optional(query.on_failure, query.on_failure && query.on_failure->IsFunction())) {
      exception = usage;
      return true;
    }
    query.persistent = persistent && persistent->GetBoolValue();

    const int request_id = next_request_id_++;
    // Stored before the message is sent, so an answer finds its query.
    queries_[request_id] = query;
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(query_message_);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    // A query carries the context id, the request id, the request text and the persistent flag, in
    // this order.
    args->SetInt(0, context_id);
    args->SetInt(1, request_id);
    args->SetString(2, request->GetStringValue());
    args->SetBool(3, query.persistent);
    browser->SendProcessMessage(PID_BROWSER, message);
    retval = CefV8Value::CreateInt(request_id);
    return true;
  }

  // cefQueryCancel(id) -> true when a pending query of this context ended.
  bool CancelQuery(int context_id, CefRefPtr<CefBrowser> browser, const CefV8ValueList& arguments,
                   CefRefPtr<CefV8Value>& retval, CefString& exception) {
    if (arguments.size() != 1 || !arguments[0]->IsInt()) {
      exception = config_.js_cancel_function.ToString() + " expects a query id";
      return true;
    }
    const int request_id = arguments[0]->GetIntValue();
    auto query = queries_.find(request_id);
    // A page can end only queries of its own context. An id from another context, or of a query
    // that has ended, gives false and no exception.
    const bool found = query != queries_.end() && query->second.context_id == context_id;
    if (found) {
      // Once erased, a late answer to this query finds no entry and is ignored; cancelling calls
      // neither callback.
      queries_.erase(query);
      SendCancel(browser, context_id, request_id);
    }
    retval = CefV8Value::CreateBool(found);
    return true;
  }

  void SendCancel(CefRefPtr<CefBrowser> browser, int context_id, int request_id) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(cancel_message_);
    message->GetArgumentList()->SetInt(0, context_id);
    message->GetArgumentList()->SetInt(1, request_id);
    browser->SendProcessMessage(PID_BROWSER, message);
  }

  // The id under which |context| is served; 0 when it is not.
  int ContextId(CefRefPtr<CefV8Context> context) const {
    if (!context) return 0;
    // Uses IsSame and not a pointer comparison, since two CefV8Context objects may stand for the
    // same V8 context.
    for (const auto& entry : contexts_)
      if (entry.second->IsSame(context)) return entry.first;
    return 0;
  }

  const CefMessageRouterConfig config_;
  const std::string query_message_;
  const std::string cancel_message_;
  CefRefPtr<RouterFunctionHandler> handler_;
  // By context id; an entry lives from OnContextCreated to OnContextReleased.
  std::map<int, CefRefPtr<CefV8Context>> contexts_;
  std::map<int, Query> queries_;  // by request id
  // Starts at 1 because ContextId returns 0 for a context that is not served.
  int next_context_id_ = 1;
  // Counts across all contexts, so one request id never names two queries of different contexts at
  // once.
  int next_request_id_ = 1;

  IMPLEMENT_REFCOUNTING(RouterRendererSide);
};

bool RouterFunctionHandler::Execute(const CefString& name, CefRefPtr<CefV8Value> /*object*/,
                                    const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                                    CefString& exception) {
  // After Detach the call counts as not handled, so a page that still holds the function does not
  // reach a destroyed router.
  return router_ && router_->Execute(name, arguments, retval, exception);
}

}  // namespace

// static
CefRefPtr<CefMessageRouterRendererSide> CefMessageRouterRendererSide::Create(
    const CefMessageRouterConfig& config) {
  return new RouterRendererSide(config);
}
