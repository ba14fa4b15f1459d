// The dictionary's answer for interfaces that no entry provides, and a rep's
// for the rendering-data interfaces: remembered, and forgotten as soon as an
// entry comes. A binary of its own, since it enters dictionary entries, which
// stay for the life of the process.
#include <gtest/gtest.h>

#include "CountingSticker.h"
#include "KEL3DBagRep.h"
#include "KELIRdgGeometry.h"
#include "KELIRdgObject.h"
#include "KELInterfaceDictionary.h"
#include "KELMetaClass.h"

namespace {

// Two identifiers that the remembered answers keep in one slot.
const GUID IID_Late = {0x51, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID IID_SameSlot = {0x59, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

KELMetaClass* HostMeta() {
  return fct_RetrieveMetaObject("DictionaryTestHost", KELTypeOfClass_Component,
                                KELBaseUnknown::MetaObject(), nullptr, "Test", 32);
}

class Host : public CountingSticker {
 public:
  Host() : CountingSticker("host") {}
  KELMetaClass* GetClassMeta() override { return HostMeta(); }
};

CountingSticker* answer = nullptr;
KELBaseUnknown* CreateLate(KELBaseUnknown*, KELBaseUnknown*) {
  answer->AddRef();
  return answer;
}

TEST(KELInterfaceDictionaryTest, AnInterfaceNoEntryProvidedIsAnsweredOnceAnEntryProvidesIt) {
  StickerPool pool;
  answer = pool.Make("answer");
  Host* host = new Host;
  void* out = nullptr;
  for (int ask = 0; ask < 2; ++ask) {
    SCOPED_TRACE(ask == 0 ? "first request" : "remembered");
    EXPECT_EQ(host->QueryInterface(IID_Late, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }

  HostMeta();
  KELMetaClass* extension =
      fct_RetrieveMetaObject("DictionaryTestExtension", KELTypeOfClass_Extension,
                             KELBaseUnknown::MetaObject(), "DictionaryTestHost", "Test", 32);
  KELMetaClass* late =
      KELRetrieveMetaObjectWithId(IID_Late, "DictionaryTestLate", KELTypeOfClass_Interface,
                                  KELBaseUnknown::MetaObject(), "Test", 32);
  KELFillDictionary entry(extension, late, reinterpret_cast<void*>(&CreateLate), nullptr, 1);

  EXPECT_EQ(host->QueryInterface(IID_Late, &out), S_OK) << "the remembered answer was dropped";
  EXPECT_EQ(out, answer);
  EXPECT_EQ(host->QueryInterface(IID_SameSlot, &out), E_NOINTERFACE)
      << "an identifier sharing the slot is not taken for the provided one";
  EXPECT_EQ(host->QueryInterface(IID_Late, &out), S_OK);
  EXPECT_EQ(pool.Extra(answer), 2) << "one reference per answered request";
  answer->Release();
  answer->Release();
  host->Release();
}

KELMetaClass* LateRepMeta() {
  return fct_RetrieveMetaObject("DictionaryTestRep", KELTypeOfClass_Component,
                                KEL3DBagRep::MetaObject(), nullptr, "Test", sizeof(KEL3DBagRep));
}

class LateRep : public KEL3DBagRep {
 public:
  KELMetaClass* GetClassMeta() override { return LateRepMeta(); }
};

// Asks `rep` for `iid` with the out preset to `preset`; returns what it set.
void* Asked(KELRep& rep, const GUID& iid, void* preset, HRESULT expected) {
  void* out = preset;
  EXPECT_EQ(rep.QueryInterface(iid, &out), expected);
  return out;
}

// A rep says "no such interface" itself while no entry provides it; an entry
// made later for an extension of the rep's class is found from then on, the
// rep's own stickers still come first, and other reps still answer no.
TEST(KELInterfaceDictionaryTest, ARepsRenderingInterfaceComesFromAnEntryMadeAfterItsFirstNo) {
  StickerPool pool;
  answer = pool.Make("late object");
  LateRep* rep = new LateRep;
  LateRep* withStickers = new LateRep;
  withStickers->GetStickerSource().SetObjectStickers(nullptr);
  KELRep* other = new KEL3DBagRep;
  void* const preset = &pool;
  for (const GUID* iid : {&KELIRdgObject::ClassId(), &KELIRdgGeometry::ClassId()})
    for (int ask = 0; ask < 2; ++ask) {
      SCOPED_TRACE(ask == 0 ? "first request" : "remembered");
      EXPECT_EQ(Asked(*rep, *iid, preset, E_NOINTERFACE), nullptr);
      EXPECT_EQ(rep->QueryInterface(*iid, nullptr), E_NOINTERFACE);
    }

  LateRepMeta();
  KELMetaClass* extension =
      fct_RetrieveMetaObject("DictionaryTestRepExtension", KELTypeOfClass_Extension,
                             KELBaseUnknown::MetaObject(), "DictionaryTestRep", "Test", 32);
  KELMetaClass* object = KELRetrieveMetaObjectWithId(
      KELIRdgObject::ClassId(), "DictionaryTestObject", KELTypeOfClass_Interface,
      KELBaseUnknown::MetaObject(), "Test", 32);
  KELFillDictionary entry(extension, object, reinterpret_cast<void*>(&CreateLate), nullptr, 1);

  EXPECT_EQ(Asked(*rep, KELIRdgObject::ClassId(), preset, S_OK), answer)
      << "the rep's remembered no was dropped";
  EXPECT_EQ(rep->QueryInterface(KELIRdgObject::ClassId(), nullptr), E_NOINTERFACE);
  EXPECT_EQ(Asked(*rep, KELIRdgGeometry::ClassId(), preset, E_NOINTERFACE), nullptr);
  EXPECT_EQ(pool.Extra(answer), 1) << "one reference for the answered request";
  EXPECT_EQ(Asked(*other, KELIRdgObject::ClassId(), preset, E_NOINTERFACE), nullptr);
  void* facet = Asked(*withStickers, KELIRdgObject::ClassId(), preset, S_OK);
  EXPECT_NE(facet, answer) << "a sticker source that answers comes before the dictionary";
  EXPECT_NE(facet, nullptr);
  EXPECT_EQ(pool.Extra(answer), 1);

  static_cast<KELIRdgObject*>(facet)->Release();
  answer->Release();
  other->Release();
  withStickers->Release();
  rep->Release();
  EXPECT_EQ(pool.Extra(answer), 0);
}

}  // namespace
