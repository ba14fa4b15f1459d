#include <gtest/gtest.h>

#include <vector>

#include "KELMetaClass.h"
#include "TestClassFamily.h"

namespace {

TEST(KELMetaClassTest, ExtensionsAreIndexedOnTheExtendedClassInOrderAndNullIsIgnored) {
  KELMetaClass* extended =
      fct_RetrieveMetaObject("TestExtended", KELTypeOfClass_Component, nullptr, nullptr, "Test", 8);
  KELMetaClass* first = fct_RetrieveMetaObject("TestFirstExtension", KELTypeOfClass_Extension,
                                               nullptr, "TestExtended", "Test", 8);
  KELMetaClass* second = fct_RetrieveMetaObject("TestSecondExtension", KELTypeOfClass_Extension,
                                                nullptr, nullptr, "Test", 8);
  second->SetExtensionOf(extended);
  second->SetExtensionOf(extended);
  second->SetExtensionOf(nullptr);
  EXPECT_TRUE(extended->GetExtensions() == std::vector<KELMetaClass*>({first, second}));
  EXPECT_TRUE(second->_ExtensionOf == std::vector<KELMetaClass*>({extended}));
  EXPECT_TRUE(first->IsExtensionOf(extended));
  EXPECT_FALSE(extended->IsExtensionOf(first));
}

TEST(KELMetaClassTest, AClassWithAFixedIdentifierKeepsItAndIsFoundByName) {
  KELMetaClass* meta = InterfaceMeta();
  EXPECT_EQ(meta->_ClassId, &IID_TestInterface);
  EXPECT_EQ(fct_FindMetaObject("TestInterface"), meta);
  EXPECT_EQ(InterfaceMeta(), meta);
  EXPECT_EQ(meta->_TypeOfClass, KELTypeOfClass_Interface);
  EXPECT_NE(*WidgetMeta()->_ClassId, *GadgetMeta()->_ClassId) << "minted identifiers differ";
}

}  // namespace
