// The dictionary's answer for interfaces that no entry provides: remembered,
// and forgotten as soon as an entry comes. A binary of its own, since it
// enters dictionary entries, which stay for the life of the process.
#include <gtest/gtest.h>

#include "CountingSticker.h"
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

TEST(PlatformDictionary, AnInterfaceNoEntryProvidedIsAnsweredOnceAnEntryProvidesIt) {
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

}  // namespace
