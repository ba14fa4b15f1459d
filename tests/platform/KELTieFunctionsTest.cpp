#include <gtest/gtest.h>

#include "CountingSticker.h"
#include "KELContractBreaks.h"
#include "KELLiveTies.h"
#include "KELTieFunctions.h"
#include "TestClassFamily.h"

namespace {

// The tie functions, driven with plain components in the tie's place.
class KELTieFunctionsTest : public ::testing::Test {
 protected:
  // What the extension factory makes: `madeExtension`, null when it cannot.
  static KELBaseUnknown* MakeExtension() {
    // Counted even when null is returned, so that a failed attempt shows up as well.
    ++made;
    return madeExtension;
  }

  // Books `tie` for `object`, as a tie's constructor does.
  KELBaseUnknown* Construct(CountingSticker* tie, CountingSticker* object, KELBaseUnknown* shared) {
    // The parameter hides the member of the same name, hence this->tie. A tie must use the same
    // slots at construction and destruction, since Tie_Destruct finds the object to release
    // through the slot.
    Slots& slots = tieSlots[tie == this->tie ? 0 : 1];
    return Tie_Construct(tie, InterfaceMeta(), &slots.object, 1, object, implementationId,
                         KELTypeOfClass_Extension, shared, &MakeExtension, second, &slots.second);
  }

  void SetUp() override {
    // The factory's state is static and would carry over from the previous test. It has to be
    // static because MakeExtension is passed as a plain function pointer and gets no fixture.
    made = 0;
    madeExtension = extension;
  }

  struct Slots {
    KELBaseUnknown* object = nullptr;
    KELBaseUnknown* second = nullptr;
  };

  static int made;
  static KELBaseUnknown* madeExtension;
  static unsigned long testsMade;

  // The runtime keeps the extension instance it made for an implementation
  // for the process; each test's extension is its own, so each test has an
  // implementation of its own too, also when all run in one process.
  const GUID implementationId = {
      0x7e570000u + static_cast<unsigned>(++testsMade), 0x2222, 0x3333, {8, 7, 6, 5, 4, 3, 2, 1}};

  // Must stay ahead of the pointers below: members are initialised in the order of declaration,
  // and each of them calls pool.Make.
  StickerPool pool;
  CountingSticker* tie = pool.Make("tie");
  CountingSticker* otherTie = pool.Make("other tie");
  CountingSticker* object = pool.Make("object");
  CountingSticker* otherObject = pool.Make("other object");
  CountingSticker* second = pool.Make("second");
  CountingSticker* extension = pool.Make("extension");
  Slots tieSlots[2];  // of `tie` and `otherTie`
};
int KELTieFunctionsTest::made = 0;
KELBaseUnknown* KELTieFunctionsTest::madeExtension = nullptr;
unsigned long KELTieFunctionsTest::testsMade = 0;

TEST_F(KELTieFunctionsTest, ConstructBooksTheTieHoldsTheObjectAndMakesTheExtensionOnce) {
  EXPECT_EQ(Construct(tie, object, nullptr), extension) << "none shared yet: made";
  EXPECT_EQ(made, 1);
  EXPECT_EQ(tieSlots[0].object, object);
  EXPECT_EQ(tieSlots[0].second, second);
  EXPECT_EQ(pool.Extra(object), 1) << "the tie's reference on its object";
  EXPECT_EQ(pool.Extra(second), 0);

  EXPECT_EQ(Construct(otherTie, otherObject, extension), extension) << "shared: handed back";
  EXPECT_EQ(made, 1);
  EXPECT_EQ(KELLiveTieCount(), 2);

  const KELLiveTie* live = KELFindLiveTie(object, IID_TestInterface);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->_Tie, tie);
  EXPECT_EQ(live->_TieClass, InterfaceMeta());
  EXPECT_EQ(live->_Object, object);
  EXPECT_EQ(live->_Style, 1);
  EXPECT_EQ(live->_ImplementationId, &implementationId);
  EXPECT_EQ(live->_ImplementationKind, KELTypeOfClass_Extension);
  EXPECT_EQ(live->_Implementation, extension);

  Tie_Destruct(tie, &tieSlots[0].object, KELTypeOfClass_Tie, 0);
  Tie_Destruct(otherTie, &tieSlots[1].object, KELTypeOfClass_Tie, 0);
  EXPECT_EQ(KELLiveTieCount(), 0);
}

TEST_F(KELTieFunctionsTest, AnExtensionThatCannotBeMadeIsTriedAgainByTheNextTie) {
  madeExtension = nullptr;
  EXPECT_EQ(Construct(tie, object, nullptr), nullptr);
  madeExtension = extension;
  EXPECT_EQ(Construct(otherTie, otherObject, nullptr), extension);
  EXPECT_EQ(made, 2);
  Tie_Destruct(tie, &tieSlots[0].object, KELTypeOfClass_Tie, 0);
  Tie_Destruct(otherTie, &tieSlots[1].object, KELTypeOfClass_Tie, 0);
}

TEST_F(KELTieFunctionsTest, LinkFindsTheTieOfThatObjectAndInterfaceWithANewReference) {
  Construct(tie, object, nullptr);
  EXPECT_EQ(Tie_Link(object, nullptr, IID_TestInterface), tie);
  EXPECT_EQ(pool.Extra(tie), 1);
  tie->Release();
  EXPECT_EQ(Tie_Link(object, nullptr, IID_OtherInterface), nullptr);
  EXPECT_EQ(Tie_Link(otherObject, nullptr, IID_TestInterface), nullptr);
  EXPECT_EQ(pool.Extra(tie), 0);

  Tie_Destruct(tie, &tieSlots[0].object, KELTypeOfClass_Tie, 0);
  EXPECT_EQ(Tie_Link(object, nullptr, IID_TestInterface), nullptr) << "off the book";
  EXPECT_EQ(tieSlots[0].object, nullptr);
  EXPECT_EQ(pool.Extra(object), 0) << "the object's reference is dropped";
}

TEST_F(KELTieFunctionsTest, DestructOnlyTakesOffItsOwnTie) {
  Construct(tie, object, nullptr);
  Construct(otherTie, otherObject, nullptr);
  Tie_Destruct(otherTie, &tieSlots[1].object, KELTypeOfClass_Tie, 0);
  EXPECT_EQ(KELLiveTieCount(), 1);
  EXPECT_NE(KELFindLiveTie(object, IID_TestInterface), nullptr);
  Tie_Destruct(tie, &tieSlots[0].object, KELTypeOfClass_Tie, 0);
}

TEST_F(KELTieFunctionsTest, ReleaseSetsTheFlagOnlyWhenTheLastReferenceGoes) {
  KELLong count = 1;
  EXPECT_EQ(Tie_AddRef(object, KELTypeOfClass_Tie, &count), 2u);
  int destroy = 0;
  KELBaseUnknown* slot = object;
  EXPECT_EQ(Tie_Release(&destroy, &slot, nullptr, KELTypeOfClass_Tie, &count), 1u);
  EXPECT_EQ(destroy, 0);
  EXPECT_EQ(Tie_Release(&destroy, &slot, nullptr, KELTypeOfClass_Tie, &count), 0u);
  EXPECT_NE(destroy, 0);
  EXPECT_EQ(slot, object) << "the object is let go at destruction, not here";
  EXPECT_EQ(pool.Extra(object), 0);
}

TEST_F(KELTieFunctionsTest, QueryAnswersTheTiesInterfaceAndIUnknownAndAsksTheObjectForTheRest) {
  struct Case {
    const char* name;
    const GUID* iid;
    HRESULT result;
    KELBaseUnknown* answer;
  };
  const Case cases[] = {
      {"the tie's interface", &IID_TestInterface, S_OK, tie},
      {"IUnknown", &IID_IUnknown, S_OK, tie},
      {"the object's base class", KELBaseUnknown::MetaObject()->_ClassId, S_OK, object},
      {"unknown to both", &IID_OtherInterface, E_NOINTERFACE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(Tie_Query(tie, object, nullptr, InterfaceMeta(), 1, *c.iid, &out), c.result);
    EXPECT_EQ(out, c.answer);
    if (c.answer) {
      EXPECT_EQ(c.answer->Release(), 1u) << "one reference for the caller";
    }
  }
  EXPECT_EQ(Tie_Query(tie, object, nullptr, InterfaceMeta(), 1, IID_IUnknown, nullptr), E_POINTER);

  // Another style is answered all the same, and counted.
  KELContractBreaks& breaks = KELRecordedContractBreaks();
  const int before = breaks._TieQueryStylesOtherThanOne;
  EXPECT_EQ(Tie_Query(tie, object, nullptr, InterfaceMeta(), 2, IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(breaks._TieQueryStylesOtherThanOne, before + 1);
  breaks._TieQueryStylesOtherThanOne = before;  // on purpose
}

}  // namespace
