# Checks the platform symbols that MODULE imports against ALLOWED: none beyond
# the list, and every "required:" one among them.
#
# A platform symbol is one that PLATFORM defines. What else the module imports
# comes from the C++ runtime, the C library, libgcc or, in sanitizer builds,
# the sanitizer runtimes: the host provides those, and their names vary with
# the toolchain and the build's flags. The module links with --no-undefined,
# so nothing it imports is left to a library that is not linked.
# With IGNORE_TYPE_INFO set, the type information of platform classes is left
# out: the sanitizer's dynamic type checks import it, not the module's code.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/dynamic_symbols.cmake)

dynamic_symbols(${MODULE} --undefined-only imported)
dynamic_symbols(${PLATFORM} --defined-only defined)
set(platform_imports "")
foreach(name IN LISTS imported)
  if(name IN_LIST defined)
    list(APPEND platform_imports "${name}")
  endif()
endforeach()
if(IGNORE_TYPE_INFO)
  list(FILTER platform_imports EXCLUDE REGEX "^typeinfo (name )?for ")
endif()
list(SORT platform_imports)

file(STRINGS ${ALLOWED} lines)
list(FILTER lines EXCLUDE REGEX "^(#.*)?$")
set(allowed "")
set(required "")
foreach(line IN LISTS lines)
  if(line MATCHES "^required: (.+)$")
    list(APPEND required "${CMAKE_MATCH_1}")
    list(APPEND allowed "${CMAKE_MATCH_1}")
  else()
    list(APPEND allowed "${line}")
  endif()
endforeach()

set(unexpected ${platform_imports})
list(REMOVE_ITEM unexpected ${allowed})
set(compiled_in ${required})
list(REMOVE_ITEM compiled_in ${platform_imports})
if(unexpected OR compiled_in)
  string(REPLACE ";" "\n  " unexpected "${unexpected}")
  string(REPLACE ";" "\n  " compiled_in "${compiled_in}")
  message(FATAL_ERROR "Platform imports differ.\nNot allowed:\n  ${unexpected}\n"
                      "Required but not imported (compiled in?):\n  ${compiled_in}")
endif()
list(LENGTH platform_imports count)
message(STATUS "${count} platform symbols imported, all allowed, the required ones among them")
