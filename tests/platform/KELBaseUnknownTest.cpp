/*
 * Checks how QueryInterface finds an interface the object does not implement itself: through a
 * registered creation function that is called with the object. A test sets in creationLog what
 * that function hands back, then reads the recorded calls to see whether it ran and with which
 * arguments. The log is shared between tests, so TearDown resets it after checking the components'
 * references.
 */
#include <gtest/gtest.h>

#include "CountingSticker.h"
#include "TestClassFamily.h"
#include "TestInterfaceRegistration.h"

namespace {

class KELBaseUnknownTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Component* component : {widget, special, gadget}) {
      EXPECT_EQ(component->References(), 1) << component->Name();
      component->Release();
    }
    // The answer belongs to this fixture's pool, so a pointer left in the log would outlive the
    // sticker.
    creationLog = CreationLog();
  }

  StickerPool pool;  // checks, after TearDown, that nothing is left alive
  // Uses pool in its initializer, so it must be declared after it.
  CountingSticker* answer = pool.Make("answer");
  Component* widget = new Component("widget", &WidgetMeta);
  Component* special = new Component("special", &SpecialWidgetMeta);
  Component* gadget = new Component("gadget", &GadgetMeta);
};

TEST_F(KELBaseUnknownTest, AnExtendedClassOrItsSubclassGetsTheEntryWithOneReference) {
  creationLog.answer = answer;
  for (Component* object : {widget, special}) {
    SCOPED_TRACE(object->Name());
    // Cleared for each object, so that one recorded call means one call for this object.
    creationLog.calls.clear();
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(object->QueryInterface(IID_TestInterface, &out), S_OK);
    EXPECT_EQ(out, answer);
    ASSERT_EQ(creationLog.calls.size(), 1u);
    EXPECT_EQ(creationLog.calls[0].first, object);
    EXPECT_EQ(creationLog.calls[0].second, nullptr);
    EXPECT_EQ(pool.Extra(answer), 1);
    // Gives back the query's reference; otherwise the second round would count 2 extra.
    answer->Release();
    EXPECT_EQ(object->References(), 1) << "the query takes nothing on the object";
  }
}

TEST_F(KELBaseUnknownTest, NoEntryOrNoInterfaceAnswersNoInterfaceWithANullOut) {
  creationLog.answer = answer;
  struct Case {
    const char* name;
    Component* object;
    const GUID* iid;
    // Expected 0 in both cases: the lookup fails before the creation function is reached.
    size_t creations;
  };
  const Case cases[] = {
      {"class not extended", gadget, &IID_TestInterface, 0},
      {"interface not registered", widget, &IID_OtherInterface, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(c.object->QueryInterface(*c.iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(creationLog.calls.size(), c.creations);
  }
  creationLog.answer = nullptr;
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(widget->QueryInterface(IID_TestInterface, &out), E_NOINTERFACE)
      << "the creation function made nothing";
  EXPECT_EQ(out, nullptr);
  // The cases above added no calls, so this one comes from the last query: the function ran, made
  // nothing, and the result is the same as without an entry.
  EXPECT_EQ(creationLog.calls.size(), 1u);
}

TEST_F(KELBaseUnknownTest, IUnknownIsTheObjectItself) {
  void* out = nullptr;
  EXPECT_EQ(widget->QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, widget);
  EXPECT_EQ(widget->References(), 2);
  widget->Release();
  EXPECT_TRUE(creationLog.calls.empty());
}

}  // namespace
