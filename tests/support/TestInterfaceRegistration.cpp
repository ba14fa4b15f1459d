/*
 * Registers a creation function during static initialisation and logs the arguments of each call,
 * so a test can set the answer beforehand and inspect the calls afterwards.
 */
#include "TestInterfaceRegistration.h"

#include "KELInterfaceDictionary.h"
#include "TestClassFamily.h"

CreationLog creationLog;
int dictionaryVersionMarker = 0;

KELBaseUnknown* CreateTestInterface(KELBaseUnknown* object, KELBaseUnknown* second) {
  creationLog.calls.emplace_back(object, second);
  // The added reference goes to the caller.
  if (creationLog.answer) creationLog.answer->AddRef();
  return creationLog.answer;
}

namespace {
const KELFillDictionary registration(ExtensionMeta(), InterfaceMeta(),
                                     reinterpret_cast<void*>(&CreateTestInterface),
                                     &dictionaryVersionMarker, 1);
}  // namespace
