# Compares the demangled dynamic symbols that LIBRARY defines with EXPECTED.
include(${CMAKE_CURRENT_LIST_DIR}/dynamic_symbols.cmake)

dynamic_symbols(${LIBRARY} --defined-only actual)
# AddressSanitizer adds one ODR indicator per exported global.
list(FILTER actual EXCLUDE REGEX "^__odr_asan")
list(SORT actual)

file(STRINGS ${EXPECTED} expected)
list(FILTER expected EXCLUDE REGEX "^(#.*)?$")
list(REMOVE_DUPLICATES expected)
list(SORT expected)

set(unexpected ${actual})
list(REMOVE_ITEM unexpected ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
if(unexpected OR missing)
  string(REPLACE ";" "\n  " unexpected "${unexpected}")
  string(REPLACE ";" "\n  " missing "${missing}")
  message(FATAL_ERROR "Exported symbols differ.\nUnexpected:\n  ${unexpected}\nMissing:\n  ${missing}")
endif()
list(LENGTH actual count)
message(STATUS "${count} exported symbols, as expected")
