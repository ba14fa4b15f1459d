#include <gtest/gtest.h>

#include "KELInterfaceDictionary.h"
#include "TestClassFamily.h"
#include "TestInterfaceRegistration.h"

namespace {

TEST(KELInterfaceDictionaryTest, RecordsTheEntryAsGiven) {
  ASSERT_EQ(KELDictionaryEntries().size(), 1u);
  const KELDictionaryEntry& entry = KELDictionaryEntries()[0];
  EXPECT_EQ(entry._Implementation, ExtensionMeta());
  EXPECT_EQ(entry._Interface, InterfaceMeta());
  EXPECT_EQ(entry._CreationFunction, reinterpret_cast<void*>(&CreateTestInterface));
  EXPECT_EQ(entry._Reserved, &dictionaryVersionMarker);
  EXPECT_EQ(entry._Version, 1);
}

}  // namespace
