# What this configuration builds, and what it leaves out for want of an
# optional package, printed at the end of every configure.
if(CMAKE_BUILD_TYPE)
  set(kel_summary "KELRbaObserver ${PROJECT_VERSION}, ${CMAKE_BUILD_TYPE} build:")
else()
  set(kel_summary "KELRbaObserver ${PROJECT_VERSION}, build without CMAKE_BUILD_TYPE:")
endif()
string(APPEND kel_summary "\n   tests ${KEL_BUILD_TESTS}, demo host ${KEL_BUILD_EXAMPLES},"
       " benchmarks ${KEL_BUILD_BENCHMARKS}, warnings as errors ${KEL_WARNINGS_AS_ERRORS},"
       " mimalloc ${KEL_MIMALLOC}")

# kel_summary_line(<found> <what> <with it> <without it>)
function(kel_summary_line found what with without)
  if(found)
    string(APPEND kel_summary "\n   ${what}: found; ${with}")
  else()
    string(APPEND kel_summary "\n   ${what}: not found; ${without}")
  endif()
  set(kel_summary "${kel_summary}" PARENT_SCOPE)
endfunction()

if(KEL_BUILD_EXAMPLES OR KEL_BUILD_BENCHMARKS)
  find_package(assimp CONFIG QUIET)
  kel_summary_line("${assimp_FOUND}" "Open Asset Import Library (libassimp-dev)"
    "asset files are imported (the host's --scene, the real-asset tests, real_asset_benchmark)"
    "built without asset import: the host shows its embedded scene only (no --scene), no real-asset tests, no real_asset_benchmark")
  if(assimp_FOUND)
    kel_summary_line("${KEL_ASSET_MODELS}" "models of assimp-testmodels"
      "the real-asset tests and benchmark have their models"
      "the real-asset tests skip (CI fails them), real_asset_benchmark is not built")
  endif()
endif()
if(KEL_BUILD_BENCHMARKS)
  find_package(OpenSceneGraph QUIET COMPONENTS osg)
  kel_summary_line("${OPENSCENEGRAPH_FOUND}" "OpenSceneGraph (libopenscenegraph-dev)"
    "the benchmarks measure against it"
    "built without osg_peer_benchmark and rep_change_benchmark")
endif()
if(KEL_BUILD_EXAMPLES AND KEL_BUILD_TESTS)
  find_program(KEL_DOT dot)
  kel_summary_line("${KEL_DOT}" "Graphviz (graphviz, optional)"
    "the host's --dot output is rendered by its test" "the host's --dot test checks the text only")
endif()
if(KEL_BUILD_EXAMPLES)
  get_property(kel_viewer_missing GLOBAL PROPERTY KEL_VIEWER_MISSING)
  if(NOT KEL_NPM)
    set(kel_viewer_missing "npm (Node.js) not found")
  endif()
  if(kel_viewer_missing)
    string(APPEND kel_summary "\n   page viewer: not built (${kel_viewer_missing}); the host refuses --html")
  else()
    string(APPEND kel_summary "\n   page viewer: built with npm; the host writes --html pages")
  endif()
endif()
message(STATUS "${kel_summary}")
