// The renderer side of the message router on real V8 contexts, where the
// host cannot see: the messages it sends, and what a released context
// leaves behind.
#include "include/wrapper/cef_message_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libcef/renderer/browser_impl.h"
#include "libcef/renderer/v8_runtime.h"
#include "v8_test_util.h"

namespace {

using cef_internal::CefBrowserImpl;

// Fixture with one browser, one router and any number of V8 contexts. Messages the router sends
// land in sent_ in order, and a test plays the browser process by handing the result of Answer
// back to the router.
class RouterTest : public testing::Test {
 protected:
  void SetUp() override {
    cef_internal::V8Initialize("");
    // The callback keeps each outgoing message and reports it as sent. It captures the fixture, so
    // the browser must not send once the fixture is gone.
    browser_ = new CefBrowserImpl(7, [this](int, CefRefPtr<CefProcessMessage> message) {
      sent_.push_back(message);
      return true;
    });
    router_ = CefMessageRouterRendererSide::Create(CefMessageRouterConfig());
  }
  void TearDown() override {
    // The contexts were created for this browser and its main frame, so they are released before
    // the browser is closed.
    for (auto& context : contexts_) cef_internal::V8ReleaseContext(context);
    browser_->Close();
  }

  CefRefPtr<CefV8Context> NewContext() {
    CefRefPtr<CefV8Context> context =
        cef_internal::V8CreateContext(browser_.get(), browser_->main_frame().get());
    // The router installs cefQuery on the context's global object here. Without this call Ask
    // would find no function to execute.
    router_->OnContextCreated(browser_.get(), browser_->main_frame().get(), context);
    contexts_.push_back(context);
    return context;
  }

  // Starts a persistent query in |context| whose answers land in |answers|.
  int Ask(CefRefPtr<CefV8Context> context, std::vector<std::string>* answers) {
    // V8 functions and objects can only be created inside an entered context. The Exit further
    // down balances this call.
    EXPECT_TRUE(context->Enter());
    CefRefPtr<CefV8Value> on_success = CefV8Value::CreateFunction(
        "onSuccess",
        new FnHandler([answers](const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList& args,
                                CefRefPtr<CefV8Value>&, CefString&) {
          // The handler holds a plain pointer to the caller's vector, which must therefore outlive
          // the last answer delivered.
          answers->push_back(args[0]->GetStringValue().ToString());
          return true;
        }));
    CefRefPtr<CefV8Value> options = CefV8Value::CreateObject(nullptr);
    options->SetValue("request", CefV8Value::CreateString("question"), V8_PROPERTY_ATTRIBUTE_NONE);
    // A persistent query stays open after an answer. Without this flag "first" would end the query
    // and "second" would never arrive.
    options->SetValue("persistent", CefV8Value::CreateBool(true), V8_PROPERTY_ATTRIBUTE_NONE);
    options->SetValue("onSuccess", on_success, V8_PROPERTY_ATTRIBUTE_NONE);
    CefRefPtr<CefV8Value> id = context->GetGlobal()
                                   ->GetValue("cefQuery")
                                   ->ExecuteFunction(nullptr, CefV8ValueList{options});
    context->Exit();
    // The query's id as cefQuery returned it, or -1 when the call gave no integer, for instance
    // because it threw.
    return id && id->IsInt() ? id->GetIntValue() : -1;
  }

  // The browser process's answer to the query in |sent|.
  CefRefPtr<CefProcessMessage> Answer(CefRefPtr<CefProcessMessage> query,
                                      const std::string& response) {
    CefRefPtr<CefProcessMessage> answer = CefProcessMessage::Create("cefQueryMsg");
    CefRefPtr<CefListValue> args = answer->GetArgumentList();
    // The first two arguments are copied from the query, because the router uses them to find the
    // waiting callback. Argument 1 is the id that Ask returned.
    args->SetInt(0, query->GetArgumentList()->GetInt(0));
    args->SetInt(1, query->GetArgumentList()->GetInt(1));
    // True marks a success, so the router calls onSuccess with the text in argument 3.
    args->SetBool(2, true);
    args->SetString(3, response);
    return answer;
  }

  CefRefPtr<CefBrowserImpl> browser_;
  CefRefPtr<CefMessageRouterRendererSide> router_;
  std::vector<CefRefPtr<CefProcessMessage>> sent_;
  std::vector<CefRefPtr<CefV8Context>> contexts_;
};

// Opens one query in each of two contexts and releases only the first. That must send a cancel for
// its id and silence its callback, while the other context keeps receiving answers.
TEST_F(RouterTest, AReleasedContextsQueriesAreCancelledAndNeverAnswered) {
  CefRefPtr<CefV8Context> leaving = NewContext();
  CefRefPtr<CefV8Context> staying = NewContext();
  std::vector<std::string> leaving_answers, staying_answers;
  const int leaving_id = Ask(leaving, &leaving_answers);
  const int staying_id = Ask(staying, &staying_answers);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0]->GetName().ToString(), "cefQueryMsg");
  EXPECT_EQ(sent_[0]->GetArgumentList()->GetInt(1), leaving_id);
  EXPECT_EQ(sent_[0]->GetArgumentList()->GetString(2).ToString(), "question");
  EXPECT_TRUE(sent_[0]->GetArgumentList()->GetBool(3));
  // The ids must differ even between contexts, so a cancel for one query cannot be taken for the
  // other.
  EXPECT_NE(leaving_id, staying_id);
  CefRefPtr<CefProcessMessage> leaving_query = sent_[0], staying_query = sent_[1];

  // Only the router is told here. The V8 context itself stays alive until TearDown, so a callback
  // wrongly kept could still run and would show up in leaving_answers.
  router_->OnContextReleased(browser_.get(), browser_->main_frame().get(), leaving);
  ASSERT_EQ(sent_.size(), 3u);
  // The cancel is the third message, after the two queries, and carries the query's id in the same
  // argument slot as the query did.
  EXPECT_EQ(sent_[2]->GetName().ToString(), "cefQueryCancelMsg");
  EXPECT_EQ(sent_[2]->GetArgumentList()->GetInt(1), leaving_id);

  // Both answers are the router's own; only the live context hears its own.
  EXPECT_TRUE(router_->OnProcessMessageReceived(browser_.get(), PID_BROWSER,
                                                Answer(leaving_query, "late")));
  EXPECT_TRUE(router_->OnProcessMessageReceived(browser_.get(), PID_BROWSER,
                                                Answer(staying_query, "first")));
  EXPECT_TRUE(router_->OnProcessMessageReceived(browser_.get(), PID_BROWSER,
                                                Answer(staying_query, "second")));
  EXPECT_TRUE(leaving_answers.empty());
  EXPECT_EQ(staying_answers, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RouterTest, OnlyItsOwnMessagesAreClaimed) {
  // Names are matched exactly, including letter case. The cancel message travels only from
  // renderer to browser, so it is not claimed on the way in. False leaves a message to other
  // handlers.
  for (const char* name :
       {"cefQueryCancelMsg", "cefquerymsg", "SetORVConfiguration", "AddLogAppender", ""}) {
    EXPECT_FALSE(router_->OnProcessMessageReceived(browser_.get(), PID_BROWSER,
                                                   CefProcessMessage::Create(name)))
        << name;
  }
  // Its own name is claimed even when malformed or unknown.
  EXPECT_TRUE(router_->OnProcessMessageReceived(browser_.get(), PID_BROWSER,
                                                CefProcessMessage::Create("cefQueryMsg")));
}

}  // namespace
