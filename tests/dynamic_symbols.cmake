# dynamic_symbols(LIBRARY OPTION OUT): the demangled names of the dynamic
# symbols that nm lists for LIBRARY with OPTION (--defined-only or
# --undefined-only), without symbol versions, each once.
function(dynamic_symbols library option out)
  execute_process(
    COMMAND nm -D ${option} --demangle ${library}
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${library}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  foreach(line IN LISTS lines)
    # "[<address>] <type> <name>[@<version>]"
    if(line MATCHES "^[0-9a-fA-F ]+ [A-Za-z] ([^@]+)(@.*)?$")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
