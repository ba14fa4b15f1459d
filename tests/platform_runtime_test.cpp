/*
 * Exercises the metaclass registry, the interface dictionary, the book of live ties and the stack
 * binding of an extension, using small counting components. A namespace-scope registration fills
 * the dictionary before the tests run, and the query tests reach its creation function through
 * QueryInterface, with creationLog carrying the answer in and the arguments out. The tie tests
 * call the tie functions directly and hand them their slots. Dictionary, tie book and
 * contract-break counters outlive a single test, so a test that adds a tie or a break takes it
 * away again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CountingSticker.h"
#include "KELContractBreaks.h"
#include "KELInterfaceDictionary.h"
#include "KELLiveTies.h"
#include "KELMetaClass.h"
#include "KELTieFunctions.h"
#include "Tie_StackCtx.h"

namespace {

// A small class family: a widget, a derived widget, and a gadget that no
// extension declares.
const GUID IID_TestInterface = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
// Has no dictionary entry, so it plays the unknown interface; the tie tests also pass it as the
// implementation's identifier.
const GUID IID_OtherInterface = {0x11111111, 0x2222, 0x3333, {8, 7, 6, 5, 4, 3, 2, 1}};

// A repeated retrieval hands back the metaclass made by the first one, so the tests can call these
// functions in whatever order they need.
KELMetaClass* WidgetMeta() {
  return fct_RetrieveMetaObject("TestWidget", KELTypeOfClass_Component,
                                KELBaseUnknown::MetaObject(), nullptr, "Test", 32);
}
// Retrieving the base here registers the widget first. The base link is what lets a special widget
// be answered by the widget's dictionary entry.
KELMetaClass* SpecialWidgetMeta() {
  return fct_RetrieveMetaObject("TestSpecialWidget", KELTypeOfClass_Component, WidgetMeta(),
                                nullptr, "Test", 32);
}
KELMetaClass* GadgetMeta() {
  return fct_RetrieveMetaObject("TestGadget", KELTypeOfClass_Component,
                                KELBaseUnknown::MetaObject(), nullptr, "Test", 32);
}
KELMetaClass* InterfaceMeta() {
  return KELRetrieveMetaObjectWithId(IID_TestInterface, "TestInterface", KELTypeOfClass_Interface,
                                     KELBaseUnknown::MetaObject(), "Test", 32);
}
// An extension of the widget, declared at its retrieval; the extended class
// must be known by then.
KELMetaClass* ExtensionMeta() {
  WidgetMeta();
  return fct_RetrieveMetaObject("TestWidgetExtension", KELTypeOfClass_Extension,
                                KELBaseUnknown::MetaObject(), "TestWidget", "Test", 32);
}

// QueryInterface depends on the class of the object it is called on; the function passed in sets
// that class, so one C++ type can stand for the whole family.
class Component : public CountingSticker {
 public:
  Component(std::string name, KELMetaClass* (*meta)()) : CountingSticker(name), _Meta(meta) {}
  KELMetaClass* GetClassMeta() override { return _Meta(); }

 private:
  KELMetaClass* (*_Meta)();
};

// What the dictionary's creation function was called with, and what it
// hands out: a reference on `answer`, or null.
struct CreationLog {
  // Arguments in call order, as bare pointers without references.
  std::vector<std::pair<KELBaseUnknown*, KELBaseUnknown*>> calls;
  KELBaseUnknown* answer = nullptr;
} creationLog;

// The added reference belongs to the caller. Without it, the Release in the query test would use
// up the pool's own reference. A null answer plays a creation function that fails.
KELBaseUnknown* CreateTestInterface(KELBaseUnknown* object, KELBaseUnknown* second) {
  creationLog.calls.emplace_back(object, second);
  if (creationLog.answer) creationLog.answer->AddRef();
  return creationLog.answer;
}

// Registered the way modules register, at load.
int dictionaryVersionMarker = 0;
// Initialised in declaration order within this source, hence after creationLog and the marker. Its
// arguments retrieve both metaclasses, which registers them as well.
const KELFillDictionary registration(ExtensionMeta(), InterfaceMeta(),
                                     reinterpret_cast<void*>(&CreateTestInterface),
                                     &dictionaryVersionMarker, 1);

TEST(PlatformMetaClass, ExtensionsAreIndexedOnTheExtendedClassInOrderAndNullIsIgnored) {
  KELMetaClass* extended =
      fct_RetrieveMetaObject("TestExtended", KELTypeOfClass_Component, nullptr, nullptr, "Test", 8);
  // Naming the extended class puts this extension on its index at retrieval, so it precedes the
  // second one, which is attached by hand below.
  KELMetaClass* first = fct_RetrieveMetaObject("TestFirstExtension", KELTypeOfClass_Extension,
                                               nullptr, "TestExtended", "Test", 8);
  KELMetaClass* second = fct_RetrieveMetaObject("TestSecondExtension", KELTypeOfClass_Extension,
                                                nullptr, nullptr, "Test", 8);
  second->SetExtensionOf(extended);
  // The repeated call must not add a second entry, and the null one must not add an empty one: the
  // index stays at two extensions and the reverse list at one class.
  second->SetExtensionOf(extended);
  second->SetExtensionOf(nullptr);
  EXPECT_TRUE(extended->GetExtensions() == std::vector<KELMetaClass*>({first, second}));
  EXPECT_TRUE(second->_ExtensionOf == std::vector<KELMetaClass*>({extended}));
  EXPECT_TRUE(first->IsExtensionOf(extended));
  EXPECT_FALSE(extended->IsExtensionOf(first));
}

TEST(PlatformMetaClass, AClassWithAFixedIdentifierKeepsItAndIsFoundByName) {
  KELMetaClass* meta = InterfaceMeta();
  // Compares addresses, not values: the metaclass keeps the pointer it was given, so the
  // identifier must live as long as the metaclass.
  EXPECT_EQ(meta->_ClassId, &IID_TestInterface);
  EXPECT_EQ(fct_FindMetaObject("TestInterface"), meta);
  EXPECT_EQ(InterfaceMeta(), meta);
  EXPECT_EQ(meta->_TypeOfClass, KELTypeOfClass_Interface);
  EXPECT_NE(*WidgetMeta()->_ClassId, *GadgetMeta()->_ClassId) << "minted identifiers differ";
}

TEST(PlatformDictionary, RecordsTheEntryAsGiven) {
  // An assertion, since the next line reads element 0. The count covers the whole program: a
  // second registration linked into it would fail this test.
  ASSERT_EQ(KELDictionaryEntries().size(), 1u);
  const KELDictionaryEntry& entry = KELDictionaryEntries()[0];
  EXPECT_EQ(entry._Implementation, ExtensionMeta());
  EXPECT_EQ(entry._Interface, InterfaceMeta());
  EXPECT_EQ(entry._CreationFunction, reinterpret_cast<void*>(&CreateTestInterface));
  EXPECT_EQ(entry._Reserved, &dictionaryVersionMarker);
  EXPECT_EQ(entry._Version, 1);
}

// Each component starts with one reference, owned by the fixture. A query that leaks a reference
// on its object, or drops one too many, shows up in TearDown.
class PlatformQueryInterface : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Component* component : {widget, special, gadget}) {
      // Read before the Release, which gives up the last reference and with it the component.
      EXPECT_EQ(component->References(), 1) << component->Name();
      component->Release();
    }
    // The log is global. A leftover answer would point at a sticker of this test's pool when the
    // next test runs.
    creationLog = CreationLog();
  }

  StickerPool pool;  // checks, after TearDown, that nothing is left alive
  // Needs the pool above it: members are initialised in declaration order and destroyed in
  // reverse.
  CountingSticker* answer = pool.Make("answer");
  Component* widget = new Component("widget", &WidgetMeta);
  Component* special = new Component("special", &SpecialWidgetMeta);
  Component* gadget = new Component("gadget", &GadgetMeta);
};

TEST_F(PlatformQueryInterface, AnExtendedClassOrItsSubclassGetsTheEntryWithOneReference) {
  creationLog.answer = answer;
  for (Component* object : {widget, special}) {
    SCOPED_TRACE(object->Name());
    // The log is emptied for each object, so that the count of one below holds for the second pass
    // too.
    creationLog.calls.clear();
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(object->QueryInterface(IID_TestInterface, &out), S_OK);
    EXPECT_EQ(out, answer);
    ASSERT_EQ(creationLog.calls.size(), 1u);
    EXPECT_EQ(creationLog.calls[0].first, object);
    EXPECT_EQ(creationLog.calls[0].second, nullptr);
    // The one extra reference is the one CreateTestInterface added; the query itself adds none. It
    // is given back at once, so the next object starts from zero extra again.
    EXPECT_EQ(pool.Extra(answer), 1);
    answer->Release();
    EXPECT_EQ(object->References(), 1) << "the query takes nothing on the object";
  }
}

TEST_F(PlatformQueryInterface, NoEntryOrNoInterfaceAnswersNoInterfaceWithANullOut) {
  // With an answer ready, a refusal in the cases below can only come from the lookup and not from
  // a creation function that made nothing.
  creationLog.answer = answer;
  struct Case {
    const char* name;
    Component* object;
    const GUID* iid;
    // Expected size of the log after the case. It is 0 in both, so the log needs no clearing
    // between them.
    size_t creations;
  };
  const Case cases[] = {
      {"class not extended", gadget, &IID_TestInterface, 0},
      {"interface not registered", widget, &IID_OtherInterface, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-null, so that finding null afterwards proves the failing call wrote it.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(c.object->QueryInterface(*c.iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(creationLog.calls.size(), c.creations);
  }
  // Now the entry is found and its function called, but it returns null. The cases above logged
  // nothing, so the log ends at exactly one call.
  creationLog.answer = nullptr;
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(widget->QueryInterface(IID_TestInterface, &out), E_NOINTERFACE)
      << "the creation function made nothing";
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(creationLog.calls.size(), 1u);
}

TEST_F(PlatformQueryInterface, IUnknownIsTheObjectItself) {
  void* out = nullptr;
  EXPECT_EQ(widget->QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, widget);
  EXPECT_EQ(widget->References(), 2);
  // Gives back the query's reference; TearDown expects one.
  widget->Release();
  EXPECT_TRUE(creationLog.calls.empty());
}

// The tie functions, driven with plain components in the tie's place.
class PlatformTieFunctions : public ::testing::Test {
 protected:
  // What the extension factory makes: `madeExtension`, null when it cannot.
  static KELBaseUnknown* MakeExtension() {
    // Counts attempts, so a call that returns null counts as well. The factory is passed as a
    // plain function pointer and has no fixture at hand, which is why its state is static.
    ++made;
    return madeExtension;
  }

  // Books `tie` for `object`, as a tie's constructor does.
  KELBaseUnknown* Construct(CountingSticker* tie, CountingSticker* object, KELBaseUnknown* shared) {
    // Whatever is not `tie` gets the second slots, so a test can book at most `tie` and `otherTie`
    // without one overwriting the other.
    Slots& slots = tieSlots[tie == this->tie ? 0 : 1];
    return Tie_Construct(tie, InterfaceMeta(), &slots.object, 1, object, IID_OtherInterface,
                         KELTypeOfClass_Extension, shared, &MakeExtension, second, &slots.second);
  }

  void SetUp() override {
    // Static members keep their values from one test to the next, so both are set afresh here.
    made = 0;
    madeExtension = extension;
  }

  struct Slots {
    KELBaseUnknown* object = nullptr;
    KELBaseUnknown* second = nullptr;
  };

  static int made;
  static KELBaseUnknown* madeExtension;

  StickerPool pool;
  CountingSticker* tie = pool.Make("tie");
  CountingSticker* otherTie = pool.Make("other tie");
  CountingSticker* object = pool.Make("object");
  CountingSticker* otherObject = pool.Make("other object");
  CountingSticker* second = pool.Make("second");
  CountingSticker* extension = pool.Make("extension");
  Slots tieSlots[2];  // of `tie` and `otherTie`
};
int PlatformTieFunctions::made = 0;
KELBaseUnknown* PlatformTieFunctions::madeExtension = nullptr;

TEST_F(PlatformTieFunctions, ConstructBooksTheTieHoldsTheObjectAndMakesTheExtensionOnce) {
  EXPECT_EQ(Construct(tie, object, nullptr), extension) << "none shared yet: made";
  EXPECT_EQ(made, 1);
  EXPECT_EQ(tieSlots[0].object, object);
  EXPECT_EQ(tieSlots[0].second, second);
  EXPECT_EQ(pool.Extra(object), 1) << "the tie's reference on its object";
  // The second component is stored in its slot without a reference, unlike the object.
  EXPECT_EQ(pool.Extra(second), 0);

  // Passing the extension already made skips the factory, so `made` stays at 1 although this tie
  // has another object.
  EXPECT_EQ(Construct(otherTie, otherObject, extension), extension) << "shared: handed back";
  EXPECT_EQ(made, 1);
  EXPECT_EQ(KELLiveTieCount(), 2);

  // The book is searched by object and by the interface of the tie's class, not by the
  // implementation's identifier.
  const KELLiveTie* live = KELFindLiveTie(object, IID_TestInterface);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->_Tie, tie);
  EXPECT_EQ(live->_TieClass, InterfaceMeta());
  EXPECT_EQ(live->_Object, object);
  EXPECT_EQ(live->_Style, 1);
  EXPECT_EQ(live->_ImplementationId, &IID_OtherInterface);
  EXPECT_EQ(live->_ImplementationKind, KELTypeOfClass_Extension);
  EXPECT_EQ(live->_Implementation, extension);

  // The live count is shared by the whole program, so both ties leave the book before the test
  // ends.
  Tie_Destruct(tie, &tieSlots[0].object, KELTypeOfClass_Tie, 0);
  Tie_Destruct(otherTie, &tieSlots[1].object, KELTypeOfClass_Tie, 0);
  EXPECT_EQ(KELLiveTieCount(), 0);
}

TEST_F(PlatformTieFunctions, AnExtensionThatCannotBeMadeIsTriedAgainByTheNextTie) {
  madeExtension = nullptr;
  EXPECT_EQ(Construct(tie, object, nullptr), nullptr);
  madeExtension = extension;
  // The first attempt left nothing to share, so null is passed again and the factory runs a second
  // time: one failure and one success make 2.
  EXPECT_EQ(Construct(otherTie, otherObject, nullptr), extension);
  EXPECT_EQ(made, 2);
  Tie_Destruct(tie, &tieSlots[0].object, KELTypeOfClass_Tie, 0);
  Tie_Destruct(otherTie, &tieSlots[1].object, KELTypeOfClass_Tie, 0);
}

TEST_F(PlatformTieFunctions, LinkFindsTheTieOfThatObjectAndInterfaceWithANewReference) {
  Construct(tie, object, nullptr);
  EXPECT_EQ(Tie_Link(object, nullptr, IID_TestInterface), tie);
  EXPECT_EQ(pool.Extra(tie), 1);
  tie->Release();
  // This is the implementation identifier the tie was booked with, yet it finds nothing: the
  // interface alone is looked up. A failed link leaves the tie's references as they were.
  EXPECT_EQ(Tie_Link(object, nullptr, IID_OtherInterface), nullptr);
  EXPECT_EQ(Tie_Link(otherObject, nullptr, IID_TestInterface), nullptr);
  EXPECT_EQ(pool.Extra(tie), 0);

  Tie_Destruct(tie, &tieSlots[0].object, KELTypeOfClass_Tie, 0);
  EXPECT_EQ(Tie_Link(object, nullptr, IID_TestInterface), nullptr) << "off the book";
  EXPECT_EQ(tieSlots[0].object, nullptr);
  EXPECT_EQ(pool.Extra(object), 0) << "the object's reference is dropped";
}

TEST_F(PlatformTieFunctions, DestructOnlyTakesOffItsOwnTie) {
  Construct(tie, object, nullptr);
  // Both ties have the same interface and the same extension and differ in tie and object, so
  // removing by interface or implementation could hit the wrong one.
  Construct(otherTie, otherObject, nullptr);
  Tie_Destruct(otherTie, &tieSlots[1].object, KELTypeOfClass_Tie, 0);
  EXPECT_EQ(KELLiveTieCount(), 1);
  EXPECT_NE(KELFindLiveTie(object, IID_TestInterface), nullptr);
  Tie_Destruct(tie, &tieSlots[0].object, KELTypeOfClass_Tie, 0);
}

TEST_F(PlatformTieFunctions, ReleaseSetsTheFlagOnlyWhenTheLastReferenceGoes) {
  // The count goes 1, 2, 1, 0, and the flag changes at 0. References on the tie live in this
  // variable, so the object's own count never moves.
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

TEST_F(PlatformTieFunctions, QueryAnswersTheTiesInterfaceAndIUnknownAndAsksTheObjectForTheRest) {
  struct Case {
    const char* name;
    const GUID* iid;
    HRESULT result;
    KELBaseUnknown* answer;
  };
  // The first two cases are answered with the tie, the third by the object with itself, and the
  // last by neither, which must also clear the preset out pointer.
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
      // One reference remains after the Release, the pool's, so the query added exactly one.
      EXPECT_EQ(c.answer->Release(), 1u) << "one reference for the caller";
    }
  }
  EXPECT_EQ(Tie_Query(tie, object, nullptr, InterfaceMeta(), 1, IID_IUnknown, nullptr), E_POINTER);

  // Another style is answered all the same, and counted.
  KELContractBreaks& breaks = KELRecordedContractBreaks();
  // The counter is shared by the whole program; the deliberate break is taken back below, leaving
  // earlier counts intact.
  const int before = breaks._TieQueryStylesOtherThanOne;
  EXPECT_EQ(Tie_Query(tie, object, nullptr, InterfaceMeta(), 2, IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(breaks._TieQueryStylesOtherThanOne, before + 1);
  breaks._TieQueryStylesOtherThanOne = before;  // on purpose
}

TEST(PlatformStackContext, BindsForItsLifeAndRestoresNestedBindingsInOrder) {
  StickerPool pool;
  CountingSticker* extension = pool.Make("extension");
  CountingSticker* outer = pool.Make("outer");
  CountingSticker* inner = pool.Make("inner");
  {
    // The inner scope ends first, so each context puts back what it found: the inner one restores
    // `outer`, the outer one null.
    Tie_StackCtx outerCall;
    EXPECT_EQ(outerCall.Run(extension, outer), extension);
    EXPECT_EQ(extension->GetImpl(0), outer);
    EXPECT_EQ(outerCall._Previous, nullptr);
    {
      Tie_StackCtx innerCall;
      EXPECT_EQ(innerCall.Run(extension, inner), extension);
      EXPECT_EQ(extension->GetImpl(0), inner);
      EXPECT_EQ(innerCall._Previous, outer);
      // Both calls bind through the same location of the extension, which is why the inner one has
      // to remember the binding it replaces.
      EXPECT_EQ(innerCall._Location, outerCall._Location);
    }
    EXPECT_EQ(extension->GetImpl(0), outer);
    // Another kind is answered all the same, and counted.
    KELContractBreaks& breaks = KELRecordedContractBreaks();
    const int before = breaks._GetImplKindsOtherThanZero;
    EXPECT_EQ(extension->GetImpl(1), outer);
    EXPECT_EQ(breaks._GetImplKindsOtherThanZero, before + 1);
    breaks._GetImplKindsOtherThanZero = before;  // on purpose
  }
  EXPECT_EQ(extension->GetImpl(0), nullptr);
  EXPECT_EQ(pool.Extra(outer), 0) << "a binding holds no reference";
}

TEST(PlatformStackContext, WithNoExtensionRunFillsBothMembersAndChangesNothing) {
  StickerPool pool;
  CountingSticker* object = pool.Make("object");
  Tie_StackCtx call;
  EXPECT_EQ(call.Run(nullptr, object), nullptr);
  // The location is filled even though there is no extension to bind.
  EXPECT_NE(call._Location, nullptr);
  EXPECT_EQ(call._Previous, nullptr);
}

}  // namespace
