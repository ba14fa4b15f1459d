/*
 * Supplies the meta objects of a small class family, each retrieved by name, or by identifier for
 * the interface, when its function is called. Functions for dependent classes call WidgetMeta
 * first, so the widget is retrieved before anything that builds on it.
 */
#include "TestClassFamily.h"

const GUID IID_TestInterface = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from the first identifier only in its last eight bytes, so a comparison that stops
// earlier would confuse the two.
const GUID IID_OtherInterface = {0x11111111, 0x2222, 0x3333, {8, 7, 6, 5, 4, 3, 2, 1}};

KELMetaClass* WidgetMeta() {
  return fct_RetrieveMetaObject("TestWidget", KELTypeOfClass_Component,
                                KELBaseUnknown::MetaObject(), nullptr, "Test", 32);
}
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
// The extended class must be known by the time its extension is retrieved.
KELMetaClass* ExtensionMeta() {
  WidgetMeta();
  return fct_RetrieveMetaObject("TestWidgetExtension", KELTypeOfClass_Extension,
                                KELBaseUnknown::MetaObject(), "TestWidget", "Test", 32);
}
