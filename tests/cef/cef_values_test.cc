/*
 * Checks the typed list CefListValue and the process message that carries one as its arguments.
 * Entries are stored under an exact type and read back only by the matching getter. Storing a list
 * copies it, whereas reading a nested list gives a view into its parent, and most of the tests
 * follow from that difference. A message owns its argument list, so its read-only state reaches
 * everything below it, and copying gives an independent, writable message.
 */
#include "include/cef_values.h"
#include "include/cef_process_message.h"
#include "libcef/common/process_message_impl.h"

#include <gtest/gtest.h>

namespace {

TEST(CefListValue, EntriesKeepTheirTypesAndWrongTypeGettersGiveEmptyValues) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // Growing by size fills with null entries, which count as present; the index just past the end
  // is VTYPE_INVALID instead.
  ASSERT_TRUE(list->SetSize(3));
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(list->GetType(i), VTYPE_NULL);
  EXPECT_EQ(list->GetType(3), VTYPE_INVALID);

  list->SetBool(0, true);
  list->SetInt(1, -7);
  list->SetDouble(2, 2.5);
  list->SetString(3, "t\xC3\xA9xt");  // grows the list
  CefRefPtr<CefListValue> nested = CefListValue::Create();
  nested->SetInt(0, 1);
  list->SetList(4, nested);
  list->SetNull(5);

  const cef_value_type_t expected[] = {VTYPE_BOOL,   VTYPE_INT,  VTYPE_DOUBLE,
                                       VTYPE_STRING, VTYPE_LIST, VTYPE_NULL};
  ASSERT_EQ(list->GetSize(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(list->GetType(i), expected[i]) << i;
  EXPECT_EQ(static_cast<int>(VTYPE_LIST), 8);  // the published numbers
  EXPECT_EQ(static_cast<int>(VTYPE_STRING), 5);

  EXPECT_TRUE(list->GetBool(0));
  EXPECT_EQ(list->GetInt(1), -7);
  EXPECT_EQ(list->GetDouble(2), 2.5);
  EXPECT_EQ(list->GetString(3).ToString(), "t\xC3\xA9xt");
  EXPECT_EQ(list->GetList(4)->GetInt(0), 1);

  // No conversions between types, nothing beyond the end.
  EXPECT_EQ(list->GetDouble(1), 0.0);
  // The stored 2.5 is not truncated to 2; a getter of another type gives its own empty value, just
  // as it does past the end.
  EXPECT_EQ(list->GetInt(2), 0);
  EXPECT_FALSE(list->GetBool(1));
  EXPECT_TRUE(list->GetString(0).empty());
  EXPECT_EQ(list->GetList(0), nullptr);
  EXPECT_EQ(list->GetInt(99), 0);
}

TEST(CefListValue, SetSizeShrinksAndGrowsWithNulls) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 1);
  list->SetInt(1, 2);
  // Shrinking discards the entry for good, so growing again brings a null and not the old value.
  list->SetSize(1);
  list->SetSize(3);
  EXPECT_EQ(list->GetInt(0), 1);
  EXPECT_EQ(list->GetType(1), VTYPE_NULL);  // the old 2 is gone
  // Removal closes the gap, so the size falls from 3 to 2; an index past the end removes nothing
  // and answers false.
  EXPECT_TRUE(list->Remove(0));
  EXPECT_EQ(list->GetSize(), 2u);
  EXPECT_FALSE(list->Remove(5));
  EXPECT_TRUE(list->Clear());
  EXPECT_EQ(list->GetSize(), 0u);
}

TEST(CefListValue, NestedListIsAViewThatDiesWithItsEntry) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetList(0, CefListValue::Create());
  // The view holds no data of its own: a write through it shows up in the next GetList of the same
  // entry.
  CefRefPtr<CefListValue> view = list->GetList(0);
  EXPECT_TRUE(view->IsOwned());
  view->SetString(0, "through the view");
  EXPECT_EQ(list->GetList(0)->GetString(0).ToString(), "through the view");

  // Overwriting the entry ends the nested list, and a view still held turns invalid: writes answer
  // false, the size is 0 and Copy gives nullptr.
  list->SetInt(0, 5);  // replaces the nested list
  EXPECT_FALSE(view->IsValid());
  EXPECT_FALSE(view->SetInt(0, 1));
  EXPECT_EQ(view->GetSize(), 0u);
  EXPECT_EQ(view->Copy(), nullptr);
}

TEST(CefListValue, SetListCopiesSoAListCannotContainItself) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 1);
  // The copy is taken before the new entry is added, so the inner list holds just the 1 while the
  // outer one grows to two entries. No cycle can arise.
  ASSERT_TRUE(list->SetList(1, list));
  EXPECT_EQ(list->GetSize(), 2u);
  CefRefPtr<CefListValue> inner = list->GetList(1);
  EXPECT_EQ(inner->GetSize(), 1u);
  EXPECT_EQ(inner->GetInt(0), 1);
  EXPECT_FALSE(list->SetList(2, nullptr));

  CefRefPtr<CefListValue> copy = list->Copy();
  // IsEqual compares contents and IsSame compares identity, so a fresh copy passes the first and
  // fails the second.
  EXPECT_TRUE(copy->IsEqual(list));
  EXPECT_FALSE(copy->IsSame(list));
  // Copy is deep: changing the nested list of the copy leaves the original's nested list at 1.
  copy->GetList(1)->SetInt(0, 9);
  EXPECT_EQ(list->GetList(1)->GetInt(0), 1);
  EXPECT_FALSE(copy->IsEqual(list));
}

TEST(CefProcessMessage, CarriesNameAndOwnArgumentList) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("event");
  EXPECT_TRUE(message->IsValid());
  EXPECT_FALSE(message->IsReadOnly());
  EXPECT_EQ(message->GetName().ToString(), "event");
  // Each GetArgumentList call reaches the same list inside the message, so what is set here is
  // there on the next call.
  message->GetArgumentList()->SetString(0, "UpdateConfig");
  EXPECT_EQ(message->GetArgumentList()->GetString(0).ToString(), "UpdateConfig");
  EXPECT_TRUE(message->GetArgumentList()->IsOwned());

  CefRefPtr<CefProcessMessage> copy = message->Copy();
  copy->GetArgumentList()->SetString(0, "other");
  EXPECT_EQ(copy->GetName().ToString(), "event");
  EXPECT_EQ(message->GetArgumentList()->GetString(0).ToString(), "UpdateConfig");
}

TEST(CefProcessMessage, ReceivedMessageIsReadOnlyButItsCopyIsNot) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("m");
  message->GetArgumentList()->SetList(0, CefListValue::Create());
  ASSERT_TRUE(cef_internal::MarkReceived(message));
  EXPECT_TRUE(message->IsReadOnly());
  EXPECT_FALSE(message->GetArgumentList()->SetInt(1, 1));
  // Read-only extends to nested lists reached through the message, not just to its top level.
  EXPECT_FALSE(message->GetArgumentList()->GetList(0)->SetInt(0, 1));

  CefRefPtr<CefProcessMessage> copy = message->Copy();
  EXPECT_FALSE(copy->IsReadOnly());
  // Copying lifts the read-only state at every level tested, nested list included.
  EXPECT_TRUE(copy->GetArgumentList()->GetList(0)->SetInt(0, 1));
  EXPECT_FALSE(cef_internal::MarkReceived(nullptr));
}

}  // namespace
