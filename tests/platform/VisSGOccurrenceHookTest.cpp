// A rep's hook: the first observer's entry makes it, later ones append, and
// it goes with the last entry. Attaching and detaching never touch the
// rep's references; a hook that cannot be made leaves the rep as it was.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "AllocationFailureHook.h"
#include "HookListing.h"
#include "KEL3DBagRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceHook.h"

namespace {

// Three observers of reps of their own; the rep under test is hooked by hand.
struct ThreeObservers {
  ThreeObservers()
      : rep(new KEL3DBagRep),
        firstRoot(new KEL3DBagRep),
        secondRoot(new KEL3DBagRep),
        thirdRoot(new KEL3DBagRep),
        first(*firstRoot),
        second(*secondRoot),
        third(*thirdRoot) {}
  ~ThreeObservers() {
    for (KELRep* each : {rep, firstRoot, secondRoot, thirdRoot}) each->Release();
  }
  unsigned references() {
    rep->AddRef();
    return rep->Release();
  }
  KELRep *rep, *firstRoot, *secondRoot, *thirdRoot;
  VisSGObserver first, second, third;
};

TEST(VisSGOccurrenceHookTest, IsMadeByTheFirstEntryAndGoesWithTheLast) {
  ThreeObservers scene;
  VisSGObserverEntry a{nullptr, &scene.first}, b{nullptr, &scene.second}, c{nullptr, &scene.third};
  ASSERT_EQ(scene.rep->_Hook, nullptr);

  for (VisSGObserverEntry* entry : {&a, &b, &c}) VisSGOccurrenceHook::Attach(*scene.rep, *entry);
  ASSERT_NE(scene.rep->_Hook, nullptr);
  const VisSGOccurrenceHook* hook = scene.rep->_Hook;
  EXPECT_EQ(ObserversListedIn(*hook),
            (std::vector<const VisSGObserver*>{&scene.first, &scene.second, &scene.third}));
  EXPECT_EQ(hook->GetPayloads(&scene.second), &b._Payloads);
  EXPECT_EQ(scene.references(), 1u);

  struct Step {
    VisSGObserverEntry* leaving;
    std::vector<const VisSGObserver*> staying;
  };
  for (const Step& step : {Step{&b, {&scene.first, &scene.third}}, Step{&a, {&scene.third}}}) {
    VisSGOccurrenceHook::Detach(*scene.rep, *step.leaving);
    ASSERT_EQ(scene.rep->_Hook, hook) << "the hook stays while it links an entry";
    EXPECT_EQ(ObserversListedIn(*hook), step.staying);
    EXPECT_EQ(step.leaving->_Next, nullptr);
    EXPECT_EQ(hook->GetPayloads(step.leaving->_Observer), nullptr);
  }
  VisSGOccurrenceHook::Detach(*scene.rep, c);
  EXPECT_EQ(scene.rep->_Hook, nullptr);
  VisSGOccurrenceHook::Detach(*scene.rep, c);
  EXPECT_EQ(scene.rep->_Hook, nullptr) << "detaching from a rep without hook changes nothing";
  EXPECT_EQ(scene.references(), 1u);
}

TEST(VisSGOccurrenceHookTest, AHookThatCannotBeMadeLeavesTheRepWithout) {
  ThreeObservers scene;
  VisSGObserverEntry entry{nullptr, &scene.first};
  {
    ScopedAllocationFailure failing(1);
    EXPECT_THROW(VisSGOccurrenceHook::Attach(*scene.rep, entry), std::bad_alloc);
  }
  EXPECT_EQ(scene.rep->_Hook, nullptr);
  EXPECT_EQ(scene.references(), 1u);
}

}  // namespace
