#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CountingSticker.h"
#include "HookListing.h"
#include "KEL3DBagRep.h"
#include "KEL3DCustomRep.h"
#include "KELIRbaObserverNotifier.h"
#include "KELInterfaceDictionary.h"
#include "KELLiveTies.h"
#include "KELMetaClass.h"
#include "KELModuleLoader.h"
#include "KELRbaStickerHandler.h"
#include "KELSurfacicRep.h"
#include "VisSGObserver.h"
#include "VisSGOccurrenceNode.h"

// The whole road through a module loaded at run time, as a host loads it:
// this test does not link the module. ctest runs each test in a process of
// its own, so each starts before the module is loaded.

namespace {

constexpr unsigned int kStickerFlag = 64;
// The module's exported default constructor of KELRbaStickerHandler.
constexpr char kHandlerConstructor[] = "_ZN20KELRbaStickerHandlerC1Ev";

bool ModuleIsLoaded() {
  void* module = dlopen(KEL_MODULE_FILE, RTLD_NOW | RTLD_NOLOAD);
  if (module) dlclose(module);
  return module != nullptr;
}

void* LoadModule() {
  std::string error;
  void* module = KELLoadModule(KEL_MODULE_FILE, "KELRbaObserver", error);
  EXPECT_NE(module, nullptr) << error;
  return module;
}

std::vector<KELMetaClass*> TieMetaClasses() {
  std::vector<KELMetaClass*> ties;
  for (KELMetaClass* meta : KELAllMetaClasses())
    if (meta->_TypeOfClass == KELTypeOfClass_Tie) ties.push_back(meta);
  return ties;
}

KELIRbaObserverNotifier* NotifierOf(KELBaseUnknown* rep) {
  void* out = nullptr;
  rep->QueryInterface(IID_KELIRbaObserverNotifier, &out);
  return static_cast<KELIRbaObserverNotifier*>(out);
}

KELLong ReferencesOf(KELBaseUnknown* component) {
  const KELLong references = static_cast<KELLong>(component->AddRef()) - 1;
  component->Release();
  return references;
}

TEST(KELRbaObserverRegistrationTest, RegistersTheNotifierOnceAndMakesNoTieClass) {
  if (ModuleIsLoaded()) GTEST_SKIP() << "needs a process that has not loaded the module";
  EXPECT_TRUE(KELDictionaryEntries().empty());
  EXPECT_EQ(fct_FindMetaObject("KELRbaStickerNotifier"), nullptr);

  void* module = LoadModule();
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(KELDictionaryEntries().size(), 1u);
  const KELDictionaryEntry& entry = KELDictionaryEntries()[0];
  KELMetaClass* notifier = fct_FindMetaObject("KELRbaStickerNotifier");
  ASSERT_NE(notifier, nullptr);
  EXPECT_EQ(entry._Implementation, notifier);
  EXPECT_EQ(entry._Interface, KELIRbaObserverNotifier::MetaObject());
  EXPECT_EQ(entry._CreationFunction,
            dlsym(module, "CreateTIEKELIRbaObserverNotifierKELRbaStickerNotifier"));
  EXPECT_EQ(entry._Reserved, nullptr);
  EXPECT_EQ(entry._Version, 1);
  EXPECT_TRUE(notifier->_ExtensionOf ==
              std::vector<KELMetaClass*>({KEL3DBagRep::MetaObject(), KELSurfacicRep::MetaObject(),
                                          KEL3DCustomRep::MetaObject()}));
  EXPECT_TRUE(TieMetaClasses().empty());

  EXPECT_EQ(LoadModule(), module) << "loading again finds the loaded module";
  EXPECT_EQ(KELDictionaryEntries().size(), 1u) << "and registers nothing more";
}

TEST(KELRbaObserverRegistrationTest, ALibraryWithoutTheMarkerIsRefused) {
  std::string error;
  EXPECT_EQ(KELLoadModule(KEL_PLATFORM_FILE, "KELRbaObserver", error), nullptr);
  EXPECT_NE(error.find("HALVERIN_TOLV_INTERNAL_KELRbaObserver"), std::string::npos) << error;
  EXPECT_EQ(KELLoadModule("libKELNoSuchModule.so", "KELRbaObserver", error), nullptr);
  EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
}

// A scene shown in two observers, each with a sticker handler built from
// the loaded module: an assembly of two sub-assemblies that both use one
// part, and a custom rep.
class KELRbaObserverRegistrationRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadModule();
    ASSERT_NE(module, nullptr);
    for (KELRep* sub : {left, right}) {
      sub->AddChild(part);
      assembly->AddChild(sub);
    }
    assembly->AddChild(custom);
    for (auto& view : views) {
      void* handler =
          KELConstructExported(module, kHandlerConstructor, sizeof(KELRbaStickerHandler));
      ASSERT_NE(handler, nullptr);
      view.handler.reset(static_cast<KELRbaStickerHandler*>(handler));  // deleted through its base
      view.observer = std::make_unique<VisSGObserver>(*assembly);
      view.observer->RegisterHandler(6, view.handler.get());
    }
  }

  void TearDown() override {
    for (auto& view : views) {
      view.observer.reset();  // erases its features through the handler
      view.handler.reset();
    }
    // Reps hold their children: fathers go first.
    for (KELRep* rep : {assembly, left, right, part, custom}) {
      EXPECT_EQ(ReferencesOf(rep), 1) << rep->IsA();
      rep->Release();
    }
    EXPECT_EQ(KELLiveTieCount(), 0);
    // What may stay: the shared notifier, made with the first tie.
    EXPECT_EQ(KELLiveComponentCount(),
              aliveBefore + (tiesBefore.empty() && !TieMetaClasses().empty() ? 1 : 0) +
                  CountingSticker::Alive());
  }

  // Refreshes every observer's view of the rep's stickers through its
  // notifier, as a component that changed them does.
  void Notify(KELRep* rep) {
    KELIRbaObserverNotifier* notifier = NotifierOf(rep);
    ASSERT_NE(notifier, nullptr);
    notifier->NotifyObservers();
    notifier->Release();
  }

  // The rep's nodes that hold a sticker feature, over both observers.
  int NodesWithFeature(KELRep* rep) {
    int count = 0;
    for (auto& view : views)
      for (VisSGOccurrenceNode* node : NodesListedFor(*rep, *view.observer))
        if (node->GetFeatureMask() & kStickerFlag) ++count;
    return count;
  }

  const int aliveBefore = KELLiveComponentCount();
  const std::vector<KELMetaClass*> tiesBefore = TieMetaClasses();
  StickerPool pool;
  void* module = nullptr;
  KELRep* assembly = new KEL3DBagRep;
  KELRep* left = new KEL3DBagRep;
  KELRep* right = new KEL3DBagRep;
  KELRep* part = new KELSurfacicRep;
  KELRep* custom = new KEL3DCustomRep;
  struct View {
    std::unique_ptr<VisSGOccurrenceFeatureGenericHandler> handler;
    std::unique_ptr<VisSGObserver> observer;
  } views[2];
};

TEST_F(KELRbaObserverRegistrationRoadTest, EachRepClassYieldsOneTieThatForwardsToTheRep) {
  for (KELRep* rep : {assembly, part, custom}) {
    SCOPED_TRACE(rep->IsA());
    const KELLong references = ReferencesOf(rep);
    KELIRbaObserverNotifier* tie = NotifierOf(rep);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(NotifierOf(rep), tie) << "the same rep, the same tie";
    EXPECT_EQ(tie->GetImpl(0), rep);
    EXPECT_EQ(ReferencesOf(rep), references + 1) << "the tie holds its rep";
    tie->Release();
    tie->Release();
    EXPECT_EQ(ReferencesOf(rep), references) << "the tie went with its last reference";
  }
  KELRep* plain = new KELRep;
  EXPECT_EQ(NotifierOf(plain), nullptr) << "a class that the notifier does not extend";
  plain->Release();
}

TEST_F(KELRbaObserverRegistrationRoadTest, NotifyObserversRefreshesTheFeaturesInEveryObserver) {
  CountingSticker* logo = pool.Make("logo");
  CountingSticker* decal = pool.Make("decal");
  CountingSticker* mark = pool.Make("mark");
  part->GetStickerSource().SetObjectStickers(MakeStickerList({logo}).get());
  part->GetStickerSource().SetFaceStickers(1, MakeStickerList({decal}).get());
  for (KELRep* sub : {left, right})
    sub->GetStickerSource().SetObjectStickers(MakeStickerList({mark}).get());

  Notify(assembly);  // the walk goes down to every rep below
  // One feature per occurrence in each observer; each holds one reference
  // on every sticker it records, beside the rep's sticker source.
  EXPECT_EQ(NodesWithFeature(left) + NodesWithFeature(right), 4);
  EXPECT_EQ(pool.Extra(mark), 2 + 4);
  EXPECT_EQ(NodesWithFeature(part), 4) << "two occurrences, two observers";
  EXPECT_EQ(pool.Extra(logo), 1 + 4);
  EXPECT_EQ(pool.Extra(decal), 1 + 4);
  EXPECT_EQ(NodesWithFeature(assembly) + NodesWithFeature(custom), 0) << "no stickers there";

  CountingSticker* badge = pool.Make("badge");
  custom->GetStickerSource().SetObjectStickers(MakeStickerList({badge}).get());
  Notify(custom);
  EXPECT_EQ(NodesWithFeature(custom), 2);
  EXPECT_EQ(pool.Extra(badge), 1 + 2);
  Notify(part);
  EXPECT_EQ(pool.Extra(logo), 1 + 4) << "refreshed, not duplicated";

  part->GetStickerSource().Clear();
  Notify(part);
  EXPECT_EQ(NodesWithFeature(part), 0) << "a rep without stickers loses its features";
  EXPECT_EQ(pool.Extra(logo), 0);
  EXPECT_EQ(pool.Extra(decal), 0);
  EXPECT_EQ(pool.Extra(mark), 2 + 4);
  for (KELRep* rep : {left, right, custom}) rep->GetStickerSource().Clear();
  // TearDown destroys the observers, which erase the remaining features.
}

TEST_F(KELRbaObserverRegistrationRoadTest,
       AfterDlcloseTheModuleStaysAndItsInterfaceIsStillHandedOut) {
  ASSERT_EQ(dlclose(module), 0);
  EXPECT_TRUE(ModuleIsLoaded()) << "the module is never unloaded";
  CountingSticker* logo = pool.Make("logo");
  part->GetStickerSource().SetObjectStickers(MakeStickerList({logo}).get());
  Notify(part);
  EXPECT_EQ(NodesWithFeature(part), 2) << "one node under the root node in each observer";
  EXPECT_EQ(pool.Extra(logo), 1 + 2);
  EXPECT_EQ(KELDictionaryEntries().size(), 1u);
  part->GetStickerSource().Clear();
}

}  // namespace
