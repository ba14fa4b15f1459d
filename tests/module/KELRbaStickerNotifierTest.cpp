#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FeatureModifiedRecorder.h"
#include "HookListing.h"
#include "KEL3DBagRep.h"
#include "KEL3DCustomRep.h"
#include "KELAllocationFaults.h"
#include "KELContractBreaks.h"
#include "KELMetaClass.h"
#include "KELRbaStickerNotifier.h"
#include "KELSurfacicRep.h"
#include "Tie_StackCtx.h"
#include "VisSGObserverScript.h"
#include "VisSGOccurrenceHook.h"

// The notifier is built into this test on its own: no module is loaded, so
// its meta class is made by the first MetaObject call here.

namespace {

TEST(KELRbaStickerNotifierMetaObjectTest,
     IsRetrievedWithItsSixValuesAndExtendsTheThreeRepClassesInOrder) {
  ASSERT_EQ(fct_FindMetaObject("KELRbaStickerNotifier"), nullptr) << "made on first use only";
  KELMetaClass* meta = KELRbaStickerNotifier::MetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(KELRbaStickerNotifier::MetaObject(), meta);
  EXPECT_EQ(fct_FindMetaObject("KELRbaStickerNotifier"), meta);
  EXPECT_STREQ(meta->_ClassName, "KELRbaStickerNotifier");
  EXPECT_EQ(meta->_TypeOfClass, KELTypeOfClass_Extension);
  EXPECT_EQ(static_cast<int>(meta->_TypeOfClass), 3);
  EXPECT_EQ(meta->_BaseClass, KELBaseUnknown::MetaObject());
  EXPECT_STREQ(meta->_Framework, "RenderingBase");
  EXPECT_EQ(meta->_InstanceSize, 32);
  EXPECT_TRUE(meta->_ExtensionOf ==
              std::vector<KELMetaClass*>({KEL3DBagRep::MetaObject(), KELSurfacicRep::MetaObject(),
                                          KEL3DCustomRep::MetaObject()}));
  for (KELMetaClass* rep : meta->_ExtensionOf)
    EXPECT_TRUE(rep->GetExtensions() == std::vector<KELMetaClass*>({meta})) << rep->_ClassName;
}

TEST(KELRbaStickerNotifierTest, AnswersItsClassThroughItsMetaClass) {
  KELBaseUnknown* notifier = CreateStickerNotifier();
  ASSERT_NE(notifier, nullptr);
  KELMetaClass* meta = KELRbaStickerNotifier::MetaObject();
  EXPECT_EQ(notifier->GetClassMeta(), meta);
  EXPECT_STREQ(notifier->IsA(), "KELRbaStickerNotifier");
  EXPECT_EQ(notifier->IsA(), meta->_ClassName);
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"KELRbaStickerNotifier", 1},
               {"KELBaseUnknown", 1},
               {"KEL3DBagRep", 0},  // an extension is not a kind of what it extends
               {"KELRbaStickerNotifierX", 0},
               {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(notifier->IsAKindOf(c.name), c.kind);
    EXPECT_EQ(notifier->IsAKindOf(c.name), meta->IsAKindOf(c.name));
  }
  EXPECT_EQ(notifier->Release(), 0u) << "a new notifier holds its creator's reference only";
}

TEST(KELRbaStickerNotifierTest, CreationWithoutStorageBuildsNothing) {
  const int alive = KELLiveComponentCount();
  KELScheduleAllocationFailure(0, 1, KELAllocator::Component);
  EXPECT_EQ(CreateStickerNotifier(), nullptr);
  EXPECT_EQ(KELLiveComponentCount(), alive);
  KELBaseUnknown* notifier = CreateStickerNotifier();
  ASSERT_NE(notifier, nullptr) << "the next allocation succeeds";
  EXPECT_EQ(notifier->GetImpl(0), nullptr) << "bound to nothing";
  notifier->Release();
}

// A rep whose hook lists observers as a case says, and one observer per
// entry kind, each over a root of its own so that only the hook built here
// names them.
class KELRbaStickerNotifierNotifyTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The hook and its entries belong to the fixture, so they are detached before the rep may be
    // destroyed. The recorders go before the roots they were built over, and everything is
    // released here by hand because the live count is compared before the members are destroyed.
    rep->_Hook = nullptr;
    rep->Release();
    first.reset();
    second.reset();
    for (KELRep* root : roots) root->Release();
    notifier->Release();
    EXPECT_EQ(KELLiveComponentCount(), aliveBefore);
  }

  // Links `observers` into the rep's hook, in order.
  void List(std::initializer_list<VisSGObserver*> observers) {
    // The vector gets its full size at once, since the entries point at each other and growing it
    // later could move them and leave _Next dangling.
    entries.assign(observers.size(), VisSGObserverEntry{nullptr, nullptr});
    size_t i = 0;
    for (VisSGObserver* observer : observers) {
      entries[i]._Observer = observer;
      entries[i]._Next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
      ++i;
    }
    // An empty list still attaches the hook, only without a first entry.
    hook._FirstObserver = entries.empty() ? nullptr : &entries[0];
    rep->_Hook = &hook;
  }

  void Notify(KELBaseUnknown* bindTo) {
    // The binding lasts for this one call; a null bindTo runs the notifier bound to nothing.
    Tie_StackCtx call;
    static_cast<KELRbaStickerNotifier*>(call.Run(notifier, bindTo))->NotifyObservers();
  }

  // Declared ahead of the objects below so that it is read before any of them is created.
  const int aliveBefore = KELLiveComponentCount();
  KELBaseUnknown* notifier = CreateStickerNotifier();
  KELRep* rep = new KEL3DBagRep;
  std::vector<KELRep*> roots = {new KELRep, new KELRep};
  // Must come before the recorders, which keep writing to it and are destroyed first.
  std::vector<FeatureModifiedCall> log;
  std::unique_ptr<FeatureModifiedRecorder> first =
      std::make_unique<FeatureModifiedRecorder>(*roots[0], log);
  std::unique_ptr<FeatureModifiedRecorder> second =
      std::make_unique<FeatureModifiedRecorder>(*roots[1], log);
  VisSGOccurrenceHook hook;
  std::vector<VisSGObserverEntry> entries;
};

TEST_F(KELRbaStickerNotifierNotifyTest, CallsEveryEntryInListOrderWithOneRecordNamingFeatureSix) {
  List({first.get(), second.get(), first.get()});
  const KELULong repReferences = rep->AddRef();
  rep->Release();
  Notify(rep);
  ASSERT_EQ(log.size(), 3u);
  const VisSGObserver* expected[] = {first.get(), second.get(), first.get()};
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i]._Observer, expected[i]);
    EXPECT_EQ(log[i]._Rep, rep);
    EXPECT_EQ(log[i]._Data, log[0]._Data) << "one record for every observer";
    EXPECT_EQ(log[i]._Received._FeatureId, 6u);
    EXPECT_EQ(log[i]._Received._Reserved, 0u) << "nothing else is set";
  }
  EXPECT_EQ(rep->AddRef(), repReferences) << "no reference kept";
  rep->Release();
}

TEST_F(KELRbaStickerNotifierNotifyTest, AnEntryWithoutObserverIsSkipped) {
  List({first.get(), nullptr, nullptr, second.get(), nullptr});
  Notify(rep);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]._Observer, first.get());
  EXPECT_EQ(log[1]._Observer, second.get());
}

TEST_F(KELRbaStickerNotifierNotifyTest, MakesNoCallWithoutBindingHookOrEntry) {
  struct Case {
    const char* name;
    bool bound;
    bool hooked;
    bool listed;
  };
  const Case cases[] = {
      {"bound to nothing", false, true, true},
      {"rep without hook", true, false, true},
      {"hook without entry", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List({});
    if (c.listed) List({first.get(), second.get()});
    if (!c.hooked) rep->_Hook = nullptr;
    Notify(c.bound ? rep : nullptr);
    EXPECT_TRUE(log.empty());
  }
}

// Removes the rep from its father from inside FeatureModified, which would
// take away the hook, and the entry that the notifier reads next with it.
struct RemovingScript : VisSGObserverScript {
  void RunFeatureModified(VisSGObserver& observer, KELRep& rep,
                          const VisSGOccurrenceUpdateData& data) override {
    notified.push_back(&observer);
    results.push_back(father->RemoveChild(0));
    VisSGObserverScript::RunFeatureModified(observer, rep, data);
  }
  KELRep* father = nullptr;
  std::vector<const VisSGObserver*> notified;
  std::vector<KELRepEditResult> results;
};

// The removal is refused and counted (taken back here: it is made on
// purpose); the notifier reaches every observer and nothing changed.
TEST(KELRbaStickerNotifierTest, ARemovalFromInsideFeatureModifiedIsRefused) {
  const int aliveBefore = KELLiveComponentCount();
  KELBaseUnknown* notifier = CreateStickerNotifier();
  KELRep* rep = new KEL3DBagRep;
  KELRep* father = new KEL3DBagRep;
  father->AddChild(rep);
  {
    VisSGObserver first(*father);
    VisSGObserver second(*father);
    RemovingScript script;
    script.father = father;
    first.SetScript(&script);
    second.SetScript(&script);
    int& breaks = KELRecordedContractBreaks()._EditsDuringCallbacks;
    const int breaksBefore = breaks;

    {
      Tie_StackCtx call;
      static_cast<KELRbaStickerNotifier*>(call.Run(notifier, rep))->NotifyObservers();
    }
    EXPECT_EQ(script.notified, (std::vector<const VisSGObserver*>{&first, &second}));
    EXPECT_EQ(script.results, std::vector<KELRepEditResult>(2, KELRepEditResult::Refused));
    EXPECT_EQ(breaks - breaksBefore, 2);
    breaks = breaksBefore;
    ASSERT_EQ(father->GetChildren()->_Count, 1);
    EXPECT_EQ(father->GetChildren()->_Reps[0], rep);
    ASSERT_NE(rep->_Hook, nullptr);
    EXPECT_EQ(ObserversListedIn(*rep->_Hook), (std::vector<const VisSGObserver*>{&first, &second}));
  }
  father->Release();
  rep->Release();
  notifier->Release();
  EXPECT_EQ(KELLiveComponentCount(), aliveBefore);
}

}  // namespace
