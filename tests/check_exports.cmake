# Compares the demangled dynamic symbols that LIBRARY defines with EXPECTED.
execute_process(
  COMMAND nm -D --defined-only --demangle ${LIBRARY}
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(actual "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>"
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
    list(APPEND actual "${CMAKE_MATCH_1}")
  endif()
endforeach()
# AddressSanitizer adds one ODR indicator per exported global.
list(FILTER actual EXCLUDE REGEX "^__odr_asan")
list(REMOVE_DUPLICATES actual)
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
