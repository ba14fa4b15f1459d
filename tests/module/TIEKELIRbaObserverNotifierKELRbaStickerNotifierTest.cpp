/*
 * Checks when the creation function builds a tie, when it hands back a live one and what it undoes
 * when storage runs out, then what the tie forwards. A typical test makes a rep, asks for its tie
 * and compares component, tie and reference counts taken before and after. The fixture's TearDown
 * closes the account, so a test has to release the ties it was given first. The tie's meta class
 * and the shared notifier stay with the module from one test to the next, which is why tests of
 * their first making begin with REQUIRE_FRESH_MODULE.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocationFailureHook.h"
#include "CountingSticker.h"
#include "FeatureModifiedRecorder.h"
#include "KEL3DBagRep.h"
#include "KELAllocationFaults.h"
#include "KELInterfaceDictionary.h"
#include "KELLiveTies.h"
#include "KELMetaClass.h"
#include "TIEKELIRbaObserverNotifierKELRbaStickerNotifier.h"
#include "Tie_StackCtx.h"
#include "VisSGOccurrenceHook.h"

extern "C" int HALVERIN_TOLV_INTERNAL_KELRbaObserver();

// The module is linked: it registered when this test was loaded. Its state
// lasts as long as the process; ctest runs each test in a process of its own,
// so every test starts from a freshly loaded module. Tests about what happens
// first skip when run after others in one process.

namespace {

using Tie = TIEKELIRbaObserverNotifierKELRbaStickerNotifier;

KELBaseUnknown* CreateTie(KELBaseUnknown* object, KELBaseUnknown* second = nullptr) {
  return CreateTIEKELIRbaObserverNotifierKELRbaStickerNotifier(object, second);
}

// Reads the members the runtime keeps in a component.
struct Members : KELBaseUnknown {
  // Naming the inherited member through Members passes the access check, while the pointer to
  // member still has the base class type. It therefore applies to a plain KELBaseUnknown without a
  // cast.
  static KELBaseUnknown* Second(KELBaseUnknown* component) {
    return component->*(&Members::_Second);
  }
  static KELLong References(KELBaseUnknown* component) { return component->*(&Members::_RefCount); }
};

KELMetaClass* NotifierMeta() { return fct_FindMetaObject("KELRbaStickerNotifier"); }

// The tie meta classes built so far.
std::vector<KELMetaClass*> TieMetaClasses() {
  // An empty result is what REQUIRE_FRESH_MODULE takes as the sign that no tie was requested
  // before.
  std::vector<KELMetaClass*> ties;
  for (KELMetaClass* meta : KELAllMetaClasses())
    if (meta->_TypeOfClass == KELTypeOfClass_Tie) ties.push_back(meta);
  return ties;
}

const KELLiveTie* LiveTieOf(KELBaseUnknown* object) {
  return KELFindLiveTie(object, IID_KELIRbaObserverNotifier);
}

// No tie was built yet, so neither is the shared notifier.
#define REQUIRE_FRESH_MODULE() \
  if (!TieMetaClasses().empty()) GTEST_SKIP() << "needs a freshly loaded module"

TEST(KELRbaObserverRegistrationTest, LoadingMadeOneEntryWithTheFiveValues) {
  // This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper
  // function it would leave the helper and the test would run on.
  REQUIRE_FRESH_MODULE();
  // Fatal on purpose, since the next line indexes the first entry.
  ASSERT_EQ(KELDictionaryEntries().size(), 1u);
  const KELDictionaryEntry& entry = KELDictionaryEntries()[0];
  ASSERT_NE(NotifierMeta(), nullptr);
  EXPECT_EQ(entry._Implementation, NotifierMeta());
  EXPECT_EQ(entry._Interface, KELIRbaObserverNotifier::MetaObject());
  EXPECT_EQ(entry._CreationFunction,
            reinterpret_cast<void*>(&CreateTIEKELIRbaObserverNotifierKELRbaStickerNotifier));
  EXPECT_EQ(entry._Reserved, nullptr);
  EXPECT_EQ(entry._Version, 1);
  // Comes last, so it also shows that looking up the notifier's and the interface's meta classes
  // above does not build the tie's.
  EXPECT_TRUE(TieMetaClasses().empty()) << "the tie's meta class is not made at load";
}

TEST(TIEKELIRbaObserverNotifierKELRbaStickerNotifierMetaObjectTest,
     IsMadeOnceWithTheInterfacesIdentityAndTheNotifierBehind) {
  // Needs no fresh module: whether this call builds the meta class or finds it, exactly one may
  // exist afterwards.
  KELMetaClass* meta = Tie::MetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(Tie::MetaObject(), meta);
  EXPECT_TRUE(TieMetaClasses() == std::vector<KELMetaClass*>({meta}));
  // Compares addresses, so the meta class has to point at the interface's own GUID object and not
  // at an equal copy.
  EXPECT_EQ(meta->_ClassId, &IID_KELIRbaObserverNotifier);
  EXPECT_STREQ(meta->_ClassName, "KELIRbaObserverNotifier");
  EXPECT_EQ(meta->_BaseClass, KELIRbaObserverNotifier::MetaObject());
  EXPECT_EQ(meta->_Implementation, NotifierMeta());
  // TieMetaClasses has already found this class by the enumerator; comparing with the number as
  // well pins the enumerator's value at 7.
  EXPECT_EQ(static_cast<int>(meta->_TypeOfClass), 7);
  // The tie's meta class bears the interface's name, so a lookup by that name must not end up at
  // the tie.
  EXPECT_NE(fct_FindMetaObject("KELIRbaObserverNotifier"), meta) << "not registered by name";
}

TEST(TIEKELIRbaObserverNotifierKELRbaStickerNotifierMetaObjectTest,
     WithoutStorageIsNullAndTheNextCallTriesAgain) {
  REQUIRE_FRESH_MODULE();
  // The first number is how many allocations of this kind still succeed, the second how many fail
  // after them. With 0 and 1 the first MetaObject call fails and the second is served.
  KELScheduleAllocationFailure(0, 1, KELAllocator::MetaClass);
  EXPECT_EQ(Tie::MetaObject(), nullptr);
  EXPECT_TRUE(TieMetaClasses().empty());
  KELMetaClass* meta = Tie::MetaObject();
  EXPECT_NE(meta, nullptr);
  EXPECT_TRUE(TieMetaClasses() == std::vector<KELMetaClass*>({meta}));
}

TEST(KELRbaObserverMarkerTest, AnswersOneOnEveryCall) {
  EXPECT_EQ(HALVERIN_TOLV_INTERNAL_KELRbaObserver(), 1);
  EXPECT_EQ(HALVERIN_TOLV_INTERNAL_KELRbaObserver(), 1);
}

// Reps to build ties for; at the end every reference on them is back and no
// tie is left.
class TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest : public ::testing::Test {
 protected:
  // Pending faults are cancelled first, so a test that stopped early cannot disturb the cleanup. A
  // rep must be back at the one reference from MakeRep; a count of 2 would point to a tie that was
  // not released.
  void TearDown() override {
    KELCancelAllocationFailure();
    for (KELRep* rep : reps) {
      EXPECT_EQ(Members::References(rep), 1) << "references left on a rep";
      rep->Release();
    }
    EXPECT_EQ(KELLiveTieCount(), 0);
  }

  // The notifier that the object's tie forwards to, as the runtime handed it
  // back at the tie's construction; null when there is none.
  static KELBaseUnknown* Notifier(KELBaseUnknown* object) {
    // The pointer comes from the book of live ties without a reference for the caller, so tests
    // compare it and do not release it.
    const KELLiveTie* live = LiveTieOf(object);
    return live ? live->_Implementation : nullptr;
  }

  // The new rep's first reference belongs to the fixture and is given back in TearDown; tests must
  // not release it themselves.
  KELRep* MakeRep() {
    reps.push_back(new KEL3DBagRep);
    return reps.back();
  }

  std::vector<KELRep*> reps;
  StickerPool pool;
};

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
       ConstructionHandsTheRuntimeTheTieTheRepAndTheNotifiersDescription) {
  KELRep* rep = MakeRep();
  CountingSticker* second = pool.Make("second");
  KELBaseUnknown* tie = CreateTie(rep, second);
  ASSERT_NE(tie, nullptr);
  const KELLiveTie* live = LiveTieOf(rep);
  ASSERT_NE(live, nullptr);
  // The cast brings the tie to its IUnknown pointer before the addresses are compared.
  EXPECT_EQ(live->_Tie, static_cast<IUnknown*>(tie));
  EXPECT_EQ(live->_TieClass, Tie::MetaObject());
  EXPECT_EQ(live->_Object, rep);
  EXPECT_EQ(live->_Style, 1);
  EXPECT_EQ(live->_ImplementationId, NotifierMeta()->_ClassId);
  EXPECT_EQ(live->_ImplementationKind, NotifierMeta()->_TypeOfClass);
  EXPECT_EQ(tie->GetImpl(0), rep);
  EXPECT_EQ(Members::Second(tie), second);
  EXPECT_EQ(Members::References(tie), 1) << "the creator's reference";
  // One reference from MakeRep and one from the tie make 2.
  EXPECT_EQ(Members::References(rep), 2) << "the tie holds its rep";
  // Unlike the rep, the second object is stored without a reference being taken on it.
  EXPECT_EQ(pool.Extra(second), 0);
  EXPECT_EQ(tie->GetClassMeta(), Tie::MetaObject());
  EXPECT_STREQ(tie->IsA(), "KELIRbaObserverNotifier");
  EXPECT_NE(Notifier(rep), nullptr);
  // Drops the tie's single reference, which also gives back its hold on the rep before TearDown
  // counts.
  tie->Release();
}

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
       TheFirstTieMakesTheSharedNotifierAndLaterTiesPassItOn) {
  REQUIRE_FRESH_MODULE();
  MakeRep();
  MakeRep();
  // Taken after both reps exist, so the differences below count just ties and notifiers.
  const int alive = KELLiveComponentCount();
  KELBaseUnknown* first = CreateTie(reps[0]);
  KELBaseUnknown* notifier = Notifier(reps[0]);
  ASSERT_NE(notifier, nullptr);
  EXPECT_STREQ(notifier->IsA(), "KELRbaStickerNotifier");
  EXPECT_EQ(KELLiveComponentCount(), alive + 2) << "the tie and the notifier";
  KELBaseUnknown* second = CreateTie(reps[1]);
  EXPECT_EQ(Notifier(reps[1]), notifier);
  // Two ties and one notifier make 3; a notifier for each tie would make 4.
  EXPECT_EQ(KELLiveComponentCount(), alive + 3) << "one tie more, no notifier more";
  first->Release();
  second->Release();
}

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
       WhenTheNotifierCannotBeMadeNoTieIsGivenNothingIsKeptAndTheNextRequestTriesAgain) {
  REQUIRE_FRESH_MODULE();
  // With the meta class built ahead, the request below lacks nothing but the notifier.
  Tie::MetaObject();
  KELRep* rep = MakeRep();
  const int alive = KELLiveComponentCount();
  // The tie's storage is given, the notifier's is not.
  KELScheduleAllocationFailure(1, 1, KELAllocator::Component);
  EXPECT_EQ(CreateTie(rep), nullptr) << "a tie that would forward nothing";
  EXPECT_EQ(KELLiveComponentCount(), alive) << "the tie's storage is given back";
  EXPECT_EQ(KELLiveTieCount(), 0) << "and its entry in the book";
  EXPECT_EQ(Members::References(rep), 1) << "and its reference on the rep";
  // The single scheduled failure is used up, so this request gets storage for both the tie and the
  // notifier.
  KELBaseUnknown* tie = CreateTie(rep);
  ASSERT_NE(tie, nullptr);
  EXPECT_NE(Notifier(rep), nullptr) << "the next request makes the notifier";
  tie->Release();
}

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
       ALiveTieIsReturnedAsItIsWithTheCallersReferenceAndNothingIsBuilt) {
  KELRep* rep = MakeRep();
  KELBaseUnknown* tie = CreateTie(rep);
  const int alive = KELLiveComponentCount();
  // The live tie is looked for before any storage is asked for: with none
  // to give, it still comes back.
  KELScheduleAllocationFailure(0, 1000);
  EXPECT_EQ(CreateTie(rep), tie);
  KELCancelAllocationFailure();
  // Not even storage that would be given back: the first allocation fails.
  ArmAllocationFailure(1);
  EXPECT_EQ(CreateTie(rep), tie);
  // Asked while the hook is still armed. An allocation that was tried and then discarded would
  // show here, though the returned pointer would look the same.
  EXPECT_FALSE(AllocationFailureReached()) << "the live tie is looked for before any storage";
  DisarmAllocationFailure();
  EXPECT_EQ(KELLiveComponentCount(), alive);
  EXPECT_EQ(KELLiveTieCount(), 1);
  // One reference from the creation and one from each of the two repeated requests make 3, matched
  // by the three releases at the end.
  EXPECT_EQ(Members::References(tie), 3) << "the callers' references";
  EXPECT_EQ(Members::References(rep), 2) << "still the one reference of the one tie";
  // MakeRep appends to the fixture's list, so this rep is reps[1] below.
  KELBaseUnknown* other = CreateTie(MakeRep());
  EXPECT_NE(other, tie) << "another rep, another tie";
  EXPECT_EQ(Notifier(rep), Notifier(reps[1]));
  other->Release();
  tie->Release();
  tie->Release();
  tie->Release();
}

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
       ReleaseAnswersTheRuntimesCountAlsoWhenItDestroysTheTie) {
  KELRep* rep = MakeRep();
  KELBaseUnknown* tie = CreateTie(rep);
  EXPECT_EQ(tie->AddRef(), 2u);
  EXPECT_EQ(tie->Release(), 1u);
  EXPECT_EQ(KELLiveTieCount(), 1);
  // The answer 0 has to be carried out of the destruction, because the count inside the tie can no
  // longer be read.
  EXPECT_EQ(tie->Release(), 0u);
  EXPECT_EQ(KELLiveTieCount(), 0) << "destroyed and off the book";
  EXPECT_EQ(Members::References(rep), 1);
  KELBaseUnknown* again = CreateTie(rep);
  // The new tie may lie at the old one's address, so its count is checked rather than its pointer:
  // a count of 1 shows a fresh start.
  EXPECT_EQ(Members::References(again), 1) << "a new tie after the last one went";
  EXPECT_NE(Notifier(rep), nullptr);
  again->Release();
}

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
       WithoutStorageForTheFirstTieNotEvenItsMetaClassIsMade) {
  REQUIRE_FRESH_MODULE();
  KELRep* rep = MakeRep();
  // The first component storage asked for is the tie's own. That the meta class is still absent
  // afterwards shows that storage is requested before the meta class.
  KELScheduleAllocationFailure(0, 1, KELAllocator::Component);
  EXPECT_EQ(CreateTie(rep), nullptr);
  EXPECT_TRUE(TieMetaClasses().empty());
  EXPECT_EQ(KELLiveTieCount(), 0);
  EXPECT_EQ(Members::References(rep), 1);
}

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
       WithoutStorageNothingIsBuiltAndNothingChanges) {
  // Building the meta class ahead lets this test run in a used module too, unlike the one before
  // it.
  Tie::MetaObject();
  KELRep* rep = MakeRep();
  const int alive = KELLiveComponentCount();
  KELScheduleAllocationFailure(0, 1, KELAllocator::Component);
  EXPECT_EQ(CreateTie(rep), nullptr);
  EXPECT_EQ(KELLiveComponentCount(), alive);
  EXPECT_EQ(KELLiveTieCount(), 0);
  EXPECT_EQ(Members::References(rep), 1);
  KELBaseUnknown* tie = CreateTie(rep);
  ASSERT_NE(tie, nullptr);
  EXPECT_NE(Notifier(rep), nullptr) << "the failed attempt left no notifier behind to pass on";
  tie->Release();
}

// Without its meta class a tie could do nothing sound: the creation function
// then builds nothing.
TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
       WithoutItsMetaClassNoTieIsBuiltAndTheNextRequestSucceeds) {
  REQUIRE_FRESH_MODULE();
  KELRep* rep = MakeRep();
  const int alive = KELLiveComponentCount();
  // The tie's storage has already been granted when the meta class fails, so the unchanged
  // component count below means that storage was given back.
  KELScheduleAllocationFailure(0, 1, KELAllocator::MetaClass);
  EXPECT_EQ(CreateTie(rep), nullptr);
  EXPECT_TRUE(TieMetaClasses().empty());
  EXPECT_EQ(KELLiveComponentCount(), alive);
  EXPECT_EQ(KELLiveTieCount(), 0);
  EXPECT_EQ(Members::References(rep), 1);
  KELBaseUnknown* tie = CreateTie(rep);
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(tie->GetClassMeta(), Tie::MetaObject());
  EXPECT_NE(Notifier(rep), nullptr);
  tie->Release();
}

// In a process of its own, from the state this one has: the allocation
// `failing` of the first tie's creation fails. Exits 0 when no tie came back
// and nothing was kept, 2 when the creation made fewer allocations and
// succeeded, 1 otherwise. An exception that left the creation aborts.
[[noreturn]] void CreateFirstTieFailing(long failing) {
  // Made before the hook is armed, so that the rep's own allocations do not shift the numbering;
  // allocation 1 is the first one inside CreateTie.
  KELRep* rep = new KEL3DBagRep;
  const int alive = KELLiveComponentCount();
  ArmAllocationFailure(failing);
  KELBaseUnknown* tie = CreateTie(rep);
  // Read before disarming, and nothing but CreateTie runs in between.
  const bool reached = AllocationFailureReached();
  DisarmAllocationFailure();
  int status = 0;
  if (!reached) {
    // When the fault was not met the creation had all its storage, so a null tie here is an error
    // and not an expected failure.
    status = tie ? 2 : 1;
  } else if (tie || KELLiveComponentCount() != alive || KELLiveTieCount() != 0 ||
             Members::References(rep) != 1) {
    std::fprintf(stderr, "tie %p, components %d more, live ties %d, references on the rep %d\n",
                 static_cast<void*>(tie), KELLiveComponentCount() - alive, KELLiveTieCount(),
                 Members::References(rep));
    status = 1;
  }
  if (tie) tie->Release();
  rep->Release();
  std::_Exit(status);  // leaves the leak check to the counts above
}

TEST(CreateTIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
     EachFailedAllocationGivesNullKeepsNothingAndThrowsNothing) {
  REQUIRE_FRESH_MODULE();
  // The fast style forks without starting the program again. The parent builds no tie itself, so
  // each child inherits a module in which the first tie is still to come.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child starts from this state
  int status = 0;
  // Runs in the parent on the child's wait status and keeps the exit code for the loop, which has
  // to tell 0 from 2. A child ended by a signal gives -1 and fails the expectation.
  const auto record = [&status](int exitStatus) {
    status = WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : -1;
    return status == 0 || status == 2;
  };
  long failing = 1;
  // If the creation makes n allocations, numbers 1 to n exit with 0 and n + 1 exits with 2, which
  // ends the loop with failing at n + 1. The limit of 100 stops a creation that keeps failing;
  // status is then 0 and the check below reports it.
  for (; failing < 100; ++failing) {
    EXPECT_EXIT(CreateFirstTieFailing(failing), record, "") << "allocation " << failing;
    if (status != 0) break;
  }
  EXPECT_EQ(status, 2) << "the creation succeeds once no allocation fails";
  // More than 3 means that at least three different allocations were made to fail.
  EXPECT_GT(failing, 3) << "the tie, its meta class, its book entry and the notifier";
}

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest,
       QueryAnswersTheInterfaceWithTheTieAndTheRestWithTheRep) {
  KELRep* rep = MakeRep();
  KELBaseUnknown* tie = CreateTie(rep);
  struct Case {
    const char* name;
    const GUID* iid;
    HRESULT result;
    KELBaseUnknown* answer;
  };
  const GUID unknown = {0xdeadbeef, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const Case cases[] = {
      {"the notifier interface", &IID_KELIRbaObserverNotifier, S_OK, tie},
      {"IUnknown", &IID_IUnknown, S_OK, tie},
      {"the rep's base class", KELBaseUnknown::MetaObject()->_ClassId, S_OK, rep},
      {"unknown", &unknown, E_NOINTERFACE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as a non-null value, so the null expected for the unknown interface must have been
    // written by the query.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(tie->QueryInterface(*c.iid, &out), c.result);
    EXPECT_EQ(out, c.answer);
    // A successful query hands out a reference on the tie or on the rep; without this release the
    // counts here and in TearDown would be too high.
    if (c.answer) static_cast<KELBaseUnknown*>(out)->Release();
  }
  EXPECT_EQ(Members::References(tie), 1);
  EXPECT_NE(Notifier(rep), nullptr);
  tie->Release();
}

// A rep shown in two observers, for calls forwarded through its tie.
class TIEKELIRbaObserverNotifierKELRbaStickerNotifierForwardTest
    : public TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest {
 protected:
  // Both recorders watch the same rep and write to the same log, and the order in which they are
  // made is the order the tests expect in it.
  void SetUp() override {
    rep = MakeRep();
    tie = static_cast<KELIRbaObserverNotifier*>(CreateTie(rep));
    notifier = Notifier(rep);
    first = std::make_unique<FeatureModifiedRecorder>(*rep, log, notifier);
    second = std::make_unique<FeatureModifiedRecorder>(*rep, log, notifier);
  }
  void TearDown() override {
    // The recorders were built on the rep, so they go while it is still alive. The tie follows,
    // because the base TearDown expects its reference on the rep to be back.
    first.reset();
    second.reset();
    tie->Release();
    TIEKELIRbaObserverNotifierKELRbaStickerNotifierTest::TearDown();
  }

  KELRep* rep = nullptr;
  KELIRbaObserverNotifier* tie = nullptr;
  KELBaseUnknown* notifier = nullptr;
  // Declared before the recorders that write to it, so it is destroyed after them.
  std::vector<FeatureModifiedCall> log;
  std::unique_ptr<FeatureModifiedRecorder> first, second;
};

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierForwardTest,
       ReachesEveryObserverWithTheNotifierBoundToTheRepAndThenUnbindsIt) {
  ASSERT_NE(notifier, nullptr);
  tie->NotifyObservers();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]._Observer, first.get());
  EXPECT_EQ(log[1]._Observer, second.get());
  for (const FeatureModifiedCall& call : log) {
    EXPECT_EQ(call._Rep, rep);
    // The binding is seen from inside the notification: the notifier stood for the rep during the
    // call, while the last check finds it bound to nothing.
    EXPECT_EQ(call._Bound, rep);
    EXPECT_EQ(call._Received._FeatureId, 6u);
  }
  EXPECT_EQ(notifier->GetImpl(0), nullptr) << "the binding is undone";
}

TEST_F(TIEKELIRbaObserverNotifierKELRbaStickerNotifierForwardTest,
       RestoresTheEnclosingBindingAlsoWhenThereIsNothingToNotify) {
  struct Case {
    const char* name;
    bool observed;
  };
  for (const Case& c : {Case{"observed rep", true}, Case{"rep without hook", false}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    // Clearing the hook cuts the rep off from its observers; the pointer is saved because the same
    // rep and recorders serve both rounds.
    VisSGOccurrenceHook* hook = rep->_Hook;
    if (!c.observed) rep->_Hook = nullptr;
    CountingSticker* outer = pool.Make("outer");
    {
      Tie_StackCtx enclosing;
      // Binds the notifier to outer, as if the call came from within another forwarded call.
      // NotifyObservers has to bring back outer and not null, and the end of this block then takes
      // outer off again.
      enclosing.Run(notifier, outer);
      tie->NotifyObservers();
      EXPECT_EQ(notifier->GetImpl(0), outer);
    }
    rep->_Hook = hook;
    // Without a hook nothing is logged, yet the checks of the binding hold in both rounds.
    EXPECT_EQ(log.size(), c.observed ? 2u : 0u);
    EXPECT_EQ(notifier->GetImpl(0), nullptr);
  }
}

}  // namespace
