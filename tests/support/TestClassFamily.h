#pragma once

#include <string>

#include "CountingSticker.h"
#include "KELMetaClass.h"

// A small class family for the runtime's tests: a widget, a derived widget,
// a gadget that no extension declares, an interface with a fixed identifier
// and an extension of the widget.
extern const GUID IID_TestInterface;
extern const GUID IID_OtherInterface;

KELMetaClass* WidgetMeta();
KELMetaClass* SpecialWidgetMeta();
KELMetaClass* GadgetMeta();
KELMetaClass* InterfaceMeta();
// Declared at its retrieval as an extension of the widget.
KELMetaClass* ExtensionMeta();

// A counting component of one of the family's classes.
class Component : public CountingSticker {
 public:
  Component(std::string name, KELMetaClass* (*meta)()) : CountingSticker(name), _Meta(meta) {}
  KELMetaClass* GetClassMeta() override { return _Meta(); }

 private:
  KELMetaClass* (*_Meta)();
};
