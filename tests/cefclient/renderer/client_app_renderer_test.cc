// The application object's fan-out, watched through delegates of the test's
// own: which delegates each callback reaches, in which order, and what CEF
// gets back.
#include "cefclient/renderer/client_app_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace client {
namespace {

// Has no behaviour of its own: the tests compare handler pointers, so being a distinct object is
// all that is needed.
class TestLoadHandler : public CefLoadHandler {
  IMPLEMENT_REFCOUNTING(TestLoadHandler);
};

// What a test delegate answers to the three callbacks with a result.
struct Answers {
  // The defaults, null and false, are what lets the fan-out go on to the next delegate.
  CefRefPtr<CefLoadHandler> load_handler;
  bool cancel_navigation = false;
  bool handle_message = false;
};

// Records every call it gets into a log shared by all delegates of a test.
class RecordingDelegate : public ClientAppRenderer::Delegate {
 public:
  // |calls| is not owned and must outlive every call to the delegate. |destroyed| may be null; if
  // given, it must still exist when the last reference to the delegate goes away.
  explicit RecordingDelegate(std::vector<const RecordingDelegate*>* calls,
                             bool* destroyed = nullptr)
      : calls_(calls), destroyed_(destroyed) {}
  ~RecordingDelegate() override {
    if (destroyed_) *destroyed_ = true;
  }

  // The application object each call received.
  const std::vector<ClientAppRenderer*>& apps() const { return apps_; }
  Answers answers;
  // This and the next three fields keep the arguments of the latest call. Their initial values
  // differ from what the fan-out tests pass in (back/forward, a redirect, a message, the browser
  // process), so an argument that never arrives shows up as a failed check.
  cef_navigation_type_t navigation_type = NAVIGATION_LINK_CLICKED;
  bool is_redirect = false;
  CefRefPtr<CefProcessMessage> message;
  CefProcessId source = PID_RENDERER;

  void OnRenderThreadCreated(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefListValue>) override {
    Record(app);
  }
  void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> app) override { Record(app); }
  void OnBrowserCreated(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>) override {
    Record(app);
  }
  void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>) override {
    Record(app);
  }
  CefRefPtr<CefLoadHandler> GetLoadHandler(CefRefPtr<ClientAppRenderer> app) override {
    Record(app);
    return answers.load_handler;
  }
  bool OnBeforeNavigation(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                          CefRefPtr<CefFrame>, CefRefPtr<CefRequest>, cef_navigation_type_t type,
                          bool redirect) override {
    Record(app);
    navigation_type = type;
    is_redirect = redirect;
    return answers.cancel_navigation;
  }
  void OnContextCreated(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                        CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) override {
    Record(app);
  }
  void OnContextReleased(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                         CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) override {
    Record(app);
  }
  void OnUncaughtException(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                           CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>, CefRefPtr<CefV8Exception>,
                           CefRefPtr<CefV8StackTrace>) override {
    Record(app);
  }
  void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                            CefRefPtr<CefFrame>, CefRefPtr<CefDOMNode>) override {
    Record(app);
  }
  bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> app, CefRefPtr<CefBrowser>,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> received) override {
    Record(app);
    message = received;
    source = source_process;
    return answers.handle_message;
  }

 private:
  // Every override goes through here, so one callback adds one entry to the shared log and one to
  // this delegate's own list.
  void Record(CefRefPtr<ClientAppRenderer> app) {
    calls_->push_back(this);
    // Stored as a raw pointer: a counted reference would make the application object and its
    // delegate keep each other alive.
    apps_.push_back(app.get());
  }

  // All delegates of a test append to the same vector, which is how the order between them can be
  // seen.
  std::vector<const RecordingDelegate*>* calls_;
  bool* destroyed_;
  std::vector<ClientAppRenderer*> apps_;

  IMPLEMENT_REFCOUNTING(RecordingDelegate);
};

// The application object with the test's delegates in place of its own.
class TestApp : public ClientAppRenderer {
 public:
  // Opens the base constructor that takes a delegate set to the tests, so that the delegates they
  // supply are the ones called.
  explicit TestApp(DelegateSet delegates) : ClientAppRenderer(std::move(delegates)) {}
};

// Three recording delegates in one application object. |order| is the
// order of the set, that is of the delegates' addresses, which the fan-out
// must follow.
struct Fixture {
  Fixture() {
    ClientAppRenderer::DelegateSet set;
    // Insertion order says nothing about the set's order, so |order| is read back from the set
    // afterwards. Each delegate keeps the address of this fixture's |calls|, and a Fixture must
    // therefore not be copied or moved.
    for (int i = 0; i < 3; ++i) set.insert(new RecordingDelegate(&calls));
    for (const auto& delegate : set)
      order.push_back(static_cast<RecordingDelegate*>(delegate.get()));
    app = new TestApp(set);
    // Taken through CefApp, the interface by which CEF itself asks for the handler.
    handler = static_cast<CefApp*>(app.get())->GetRenderProcessHandler();
  }
  // The first |count| delegates in the set's order.
  std::vector<const RecordingDelegate*> First(size_t count) const {
    // |count| must not exceed the number of delegates. The copy also turns the pointers into
    // pointers to const, so the result compares directly with |calls|.
    return std::vector<const RecordingDelegate*>(order.begin(), order.begin() + count);
  }

  // Declared before |app|, so it is destroyed after it and outlives the references that the
  // application object holds on the delegates.
  std::vector<const RecordingDelegate*> calls;
  // Not owned. Once the constructor's local set is gone, the application object's references keep
  // these delegates alive.
  std::vector<RecordingDelegate*> order;
  CefRefPtr<TestApp> app;
  CefRefPtr<CefRenderProcessHandler> handler;
};

// Null browsers, frames and contexts will do, because the recording delegates ignore those
// arguments. The callbacks are kept in a table so that all eight pass through the same checks.
TEST(ClientAppRendererFanOut, CallbacksWithoutResultReachEveryDelegateInSetOrder) {
  const std::vector<std::pair<const char*, std::function<void(CefRenderProcessHandler*)>>>
      callbacks = {
          {"OnRenderThreadCreated",
           [](CefRenderProcessHandler* h) { h->OnRenderThreadCreated(CefListValue::Create()); }},
          {"OnWebKitInitialized", [](CefRenderProcessHandler* h) { h->OnWebKitInitialized(); }},
          {"OnBrowserCreated", [](CefRenderProcessHandler* h) { h->OnBrowserCreated(nullptr); }},
          {"OnBrowserDestroyed",
           [](CefRenderProcessHandler* h) { h->OnBrowserDestroyed(nullptr); }},
          {"OnContextCreated",
           [](CefRenderProcessHandler* h) { h->OnContextCreated(nullptr, nullptr, nullptr); }},
          {"OnContextReleased",
           [](CefRenderProcessHandler* h) { h->OnContextReleased(nullptr, nullptr, nullptr); }},
          {"OnUncaughtException",
           [](CefRenderProcessHandler* h) {
             h->OnUncaughtException(nullptr, nullptr, nullptr, nullptr, nullptr);
           }},
          {"OnFocusedNodeChanged",
           [](CefRenderProcessHandler* h) { h->OnFocusedNodeChanged(nullptr, nullptr, nullptr); }},
      };
  for (const auto& callback : callbacks) {
    SCOPED_TRACE(callback.first);
    // A fresh fixture per callback starts with an empty log, so equality with First(3) below means
    // that each delegate was called exactly once and in order.
    Fixture fixture;
    // Even delegates that answer "handled" elsewhere get every such callback.
    for (RecordingDelegate* delegate : fixture.order) {
      delegate->answers.load_handler = new TestLoadHandler;
      delegate->answers.cancel_navigation = delegate->answers.handle_message = true;
    }
    callback.second(fixture.handler.get());
    EXPECT_EQ(fixture.calls, fixture.First(3));
    for (RecordingDelegate* delegate : fixture.order)
      EXPECT_EQ(delegate->apps(), std::vector<ClientAppRenderer*>{fixture.app.get()});
  }
}

// For the callbacks with a result: which delegates, in the set's order,
// answer with a handler or true; the fan-out stops at the first of them.
struct FirstAnswerCase {
  std::vector<bool> answers;
  size_t asked;  // how many delegates are asked
  bool result;   // what CEF gets: a handler / true
};

// In the third row the last delegate would answer too but must not be asked: the second one ends
// the fan-out, so |asked| is 2. In the first row nobody answers, so all three are asked and CEF
// gets null or false.
const FirstAnswerCase kFirstAnswerCases[] = {
    {{false, false, false}, 3, false},
    {{true, false, false}, 1, true},
    {{false, true, true}, 2, true},
    {{false, false, true}, 3, true},
};

TEST(ClientAppRendererFanOut, GetLoadHandlerReturnsTheFirstHandler) {
  for (const FirstAnswerCase& c : kFirstAnswerCases) {
    Fixture fixture;
    CefRefPtr<CefLoadHandler> first;
    for (size_t i = 0; i < 3; ++i) {
      if (!c.answers[i]) continue;
      fixture.order[i]->answers.load_handler = new TestLoadHandler;
      // Only the earliest handler in set order is kept. Later delegates get different objects, so
      // returning the wrong one is noticed. If no delegate has a handler, |first| stays null and
      // the fan-out must return null.
      if (!first) first = fixture.order[i]->answers.load_handler;
    }
    EXPECT_EQ(fixture.handler->GetLoadHandler().get(), first.get());
    EXPECT_EQ(fixture.calls, fixture.First(c.asked));
  }
}

TEST(ClientAppRendererFanOut, OnBeforeNavigationStopsAtTheFirstCancel) {
  for (const FirstAnswerCase& c : kFirstAnswerCases) {
    Fixture fixture;
    for (size_t i = 0; i < 3; ++i) fixture.order[i]->answers.cancel_navigation = c.answers[i];
    // The return value is that of the delegate that cancelled, or false when all three were asked
    // in vain.
    EXPECT_EQ(fixture.handler->OnBeforeNavigation(nullptr, nullptr, CefRequest::Create(),
                                                  NAVIGATION_BACK_FORWARD, true),
              c.result);
    EXPECT_EQ(fixture.calls, fixture.First(c.asked));
    // The plain arguments arrive as CEF gave them.
    EXPECT_EQ(fixture.order[0]->navigation_type, NAVIGATION_BACK_FORWARD);
    // Delegate 0 is asked in every row, so its recorded arguments can be checked whatever the
    // answers are.
    EXPECT_TRUE(fixture.order[0]->is_redirect);
  }
}

TEST(ClientAppRendererFanOut, OnProcessMessageReceivedStopsAtTheFirstHandler) {
  for (const FirstAnswerCase& c : kFirstAnswerCases) {
    Fixture fixture;
    for (size_t i = 0; i < 3; ++i) fixture.order[i]->answers.handle_message = c.answers[i];
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("Anything");
    EXPECT_EQ(fixture.handler->OnProcessMessageReceived(nullptr, PID_BROWSER, message), c.result);
    EXPECT_EQ(fixture.calls, fixture.First(c.asked));
    // Pointer equality: the delegate must get the very message object passed in, not a copy.
    EXPECT_EQ(fixture.order[0]->message.get(), message.get());
    EXPECT_EQ(fixture.order[0]->source, PID_BROWSER);
  }
}

// Counts references by hand. A raw pointer adds none, so after the two AddRef calls the count is
// 2; the first Release leaves 1 and returns false, and the second destroys the object and returns
// true.
TEST(ClientAppRenderer, LastReleaseDestroysItAndItsDelegates) {
  std::vector<const RecordingDelegate*> calls;
  bool destroyed = false;
  ClientAppRenderer::DelegateSet set;
  set.insert(new RecordingDelegate(&calls, &destroyed));
  TestApp* app = new TestApp(set);
  set.clear();  // the application object now holds the only reference
  app->AddRef();
  app->AddRef();
  EXPECT_FALSE(app->HasOneRef());
  EXPECT_FALSE(app->Release());
  EXPECT_TRUE(app->HasOneRef());
  EXPECT_FALSE(destroyed);
  // |app| dangles after this call and must not be used again. The delegate goes with it, since the
  // set was cleared above.
  EXPECT_TRUE(app->Release());
  EXPECT_TRUE(destroyed);
}

// A registrar that records what is registered.
class RecordingRegistrar : public CefSchemeRegistrar {
 public:
  // Answers true, as for a successful registration, so a caller that checks the result has no
  // reason to stop early.
  bool AddCustomScheme(const CefString& name, bool, bool, bool) override {
    schemes.push_back(name.ToString());
    return true;
  }
  std::vector<std::string> schemes;
  IMPLEMENT_REFCOUNTING(RecordingRegistrar);
};

// Uses the default constructor, so the delegates are the program's own and not the recording ones.
TEST(ClientAppRenderer, TheProgramsObjectAnswersAsABrowserlessRenderer) {
  CefRefPtr<ClientAppRenderer> renderer_app = new ClientAppRenderer;
  CefRefPtr<CefApp> app = renderer_app.get();
  CefRefPtr<CefRenderProcessHandler> handler = app->GetRenderProcessHandler();
  // The application object is its own render process handler, so asking twice must give the same
  // pointer and not a new object.
  EXPECT_EQ(handler.get(), static_cast<CefRenderProcessHandler*>(renderer_app.get()));
  EXPECT_EQ(app->GetRenderProcessHandler().get(), handler.get());
  EXPECT_FALSE(app->GetResourceBundleHandler());
  EXPECT_FALSE(app->GetBrowserProcessHandler());

  CefRefPtr<RecordingRegistrar> registrar = new RecordingRegistrar;
  // Repeated on purpose: no call, the first or a later one, may register a scheme.
  for (int i = 0; i < 3; ++i) app->OnRegisterCustomSchemes(registrar.get());
  EXPECT_TRUE(registrar->schemes.empty());

  // With the program's own delegates, nobody supplies a load handler, cancels a navigation or
  // claims an unknown message, so CEF gets null or false each time.
  EXPECT_FALSE(handler->GetLoadHandler());
  for (bool redirect : {false, true})
    EXPECT_FALSE(handler->OnBeforeNavigation(nullptr, nullptr, CefRequest::Create(),
                                             NAVIGATION_LINK_CLICKED, redirect));
  EXPECT_FALSE(handler->OnProcessMessageReceived(nullptr, PID_BROWSER,
                                                 CefProcessMessage::Create("NobodysMessage")));
}

}  // namespace
}  // namespace client
