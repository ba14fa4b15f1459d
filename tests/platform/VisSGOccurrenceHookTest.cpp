// A rep's hook: the first observer to attach lends its room, later ones
// append to it, and the room's lists move to a stand-in when the lender
// detaches first. Attaching and detaching never touch the rep's references.
#include <gtest/gtest.h>

#include <vector>

#include "HookListing.h"
#include "KEL3DBagRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceHook.h"

namespace {

// What one observer links into a rep's hook, and the room it may lend.
struct Link {
  explicit Link(VisSGObserver& observer)
      : entry{nullptr, &observer}, payloads{nullptr, &observer, {nullptr}} {}
  VisSGOccurrenceHook room;
  VisSGObserverEntry entry;
  VisSGObserverPayloads payloads;
};

std::vector<const VisSGObserverPayloads*> recordsOf(const VisSGOccurrenceHook& hook) {
  std::vector<const VisSGObserverPayloads*> records;
  for (const VisSGObserverPayloads* record = hook._FirstPayloads; record; record = record->_Next)
    records.push_back(record);
  return records;
}

bool isEmpty(const VisSGOccurrenceHook& hook) {
  return !hook._FirstObserver && !hook._FirstPayloads;
}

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

TEST(OccurrenceHook, TheFirstAttachLendsItsRoomAndLaterOnesAppend) {
  ThreeObservers scene;
  Link a(scene.first), b(scene.second);
  ASSERT_EQ(scene.rep->_Hook, nullptr);

  VisSGOccurrenceHook::Attach(*scene.rep, a.room, a.entry, a.payloads);
  VisSGOccurrenceHook::Attach(*scene.rep, b.room, b.entry, b.payloads);

  ASSERT_EQ(scene.rep->_Hook, &a.room);
  EXPECT_TRUE(isEmpty(b.room)) << "a rep with a hook takes no other room";
  EXPECT_EQ(ObserversListedIn(a.room),
            (std::vector<const VisSGObserver*>{&scene.first, &scene.second}));
  EXPECT_EQ(a.room.GetPayloads(&scene.first), &a.payloads._Payloads);
  EXPECT_EQ(a.room.GetPayloads(&scene.second), &b.payloads._Payloads);
  EXPECT_EQ(a.room.GetPayloads(&scene.third), nullptr);
  EXPECT_EQ(scene.references(), 1u);

  VisSGOccurrenceHook::Detach(*scene.rep, b.room, b.entry, b.payloads, nullptr);
  VisSGOccurrenceHook::Detach(*scene.rep, a.room, a.entry, a.payloads, nullptr);
  EXPECT_EQ(scene.rep->_Hook, nullptr);
  EXPECT_EQ(scene.references(), 1u);
}

TEST(OccurrenceHook, DetachingMovesTheLentRoomToTheStandInOrTakesItOff) {
  struct Case {
    const char* name;
    bool lenderDetaches;  // else the second observer does
    bool withStandIn;
  };
  for (const Case& c : {Case{/*name=*/"lender, to a stand-in", /*lenderDetaches=*/true,
                             /*withStandIn=*/true},
                        Case{"lender, no stand-in", true, false},
                        Case{"not the lender: a stand-in is ignored", false, true}}) {
    SCOPED_TRACE(c.name);
    ThreeObservers scene;
    Link a(scene.first), b(scene.second), t(scene.third);
    for (Link* link : {&a, &b, &t})
      VisSGOccurrenceHook::Attach(*scene.rep, link->room, link->entry, link->payloads);
    Link& leaving = c.lenderDetaches ? a : b;
    Link& standIn = c.lenderDetaches ? t : a;

    VisSGOccurrenceHook::Detach(*scene.rep, leaving.room, leaving.entry, leaving.payloads,
                                c.withStandIn ? &standIn.room : nullptr);

    EXPECT_EQ(leaving.entry._Next, nullptr);
    EXPECT_EQ(leaving.payloads._Next, nullptr);
    if (c.lenderDetaches) {
      EXPECT_TRUE(isEmpty(a.room)) << "a room that is given back is empty";
    }
    if (c.lenderDetaches && !c.withStandIn) {
      EXPECT_EQ(scene.rep->_Hook, nullptr);
    } else {
      const Link& staying = c.lenderDetaches ? b : a;
      ASSERT_EQ(scene.rep->_Hook, c.lenderDetaches ? &t.room : &a.room);
      EXPECT_EQ(ObserversListedIn(*scene.rep->_Hook),
                (std::vector<const VisSGObserver*>{staying.entry._Observer, &scene.third}));
      EXPECT_EQ(recordsOf(*scene.rep->_Hook),
                (std::vector<const VisSGObserverPayloads*>{&staying.payloads, &t.payloads}));
    }
    EXPECT_EQ(scene.references(), 1u);
    scene.rep->_Hook = nullptr;
  }
}

TEST(OccurrenceHook, DetachingFromARepWithoutHookChangesNothing) {
  ThreeObservers scene;
  Link a(scene.first);
  VisSGOccurrenceHook::Detach(*scene.rep, a.room, a.entry, a.payloads, nullptr);
  EXPECT_EQ(scene.rep->_Hook, nullptr);
  EXPECT_TRUE(isEmpty(a.room));
  EXPECT_EQ(scene.references(), 1u);
}

}  // namespace
