# Runs the demo with `--dot -`: standard output must hold only the Graphviz
# graph (with its legend), the report goes to standard error; where DOT is
# given, it must turn the graph into an SVG.
execute_process(COMMAND ${DEMO} -v --dot - RESULT_VARIABLE status OUTPUT_VARIABLE graph
                ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the demo failed (${status}):\n${report}")
endif()
if(NOT graph MATCHES "^digraph occurrences {\n.*cluster_legend.*\n}\n$")
  message(FATAL_ERROR "standard output is not only the graph:\n${graph}")
endif()
if(NOT report MATCHES "What changed:.*Teardown")
  message(FATAL_ERROR "the report is not on standard error:\n${report}")
endif()
if(DOT)
  file(WRITE ${WORK}/demo.dot "${graph}")
  execute_process(COMMAND ${DOT} -Tsvg ${WORK}/demo.dot RESULT_VARIABLE status
                  OUTPUT_VARIABLE svg ERROR_VARIABLE problems)
  if(NOT status EQUAL 0 OR NOT svg MATCHES "<svg")
    message(FATAL_ERROR "dot -Tsvg failed (${status}): ${problems}")
  endif()
endif()
