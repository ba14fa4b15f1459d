# Installation: both libraries with their headers, an exported CMake package
# and pkg-config files, so that a consumer needs only `cmake --install` and
# then find_package(KELRbaObserver) or pkg-config.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KELRbaObserver)
set(KEL_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set_target_properties(KELPlatform KELRbaObserver PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
# The installed module finds the platform library beside it, also when a host
# loads it by path without a library path of its own.
set_target_properties(KELRbaObserver PROPERTIES INSTALL_RPATH "$ORIGIN")
# The public headers rely on C++17 (inline static constexpr members); both
# exported targets say so as a minimum. The .pc files name no standard: a
# consumer's own -std (C++17 or later) stays in force.
target_compile_features(KELPlatform PUBLIC cxx_std_17)
target_compile_features(KELRbaObserver PUBLIC cxx_std_17)

# The sources include every header flat, by name; each library gets one flat
# folder so that installed code includes them the same way.
target_include_directories(KELPlatform PUBLIC
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/KELPlatform>)
target_include_directories(KELRbaObserver PUBLIC
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/KELRbaObserver>)

install(TARGETS KELPlatform KELRbaObserver EXPORT KELRbaObserverTargets)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/KELRbaObserver
  FILES_MATCHING PATTERN "*.h")
# KELAllocationFaults.h is a hook for the project's own tests, not API; the
# occurrence tree's folder is the platform's own.
foreach(area IN ITEMS runtime scenegraph reps interfaces)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${area}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/KELPlatform
    FILES_MATCHING PATTERN "*.h" PATTERN "KELAllocationFaults.h" EXCLUDE PATTERN "tree" EXCLUDE)
endforeach()

install(EXPORT KELRbaObserverTargets
  NAMESPACE KELRbaObserver::
  DESTINATION ${KEL_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KELRbaObserverConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KELRbaObserverConfig.cmake
  INSTALL_DESTINATION ${KEL_PACKAGE_DIR})
# A request for 1.y is met by 1.x with x >= y: a later minor version may add,
# never remove.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KELRbaObserverConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/KELRbaObserverConfig.cmake
  ${PROJECT_BINARY_DIR}/KELRbaObserverConfigVersion.cmake
  DESTINATION ${KEL_PACKAGE_DIR})

# The .pc files find their prefix relative to where they lie, so that an
# install with `--prefix` or DESTDIR elsewhere stays usable.
file(RELATIVE_PATH KEL_PKGCONFIG_TO_PREFIX /${KEL_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" KEL_PKGCONFIG_TO_PREFIX ${KEL_PKGCONFIG_TO_PREFIX})
foreach(library IN ITEMS KELPlatform KELRbaObserver)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${library}.pc.in
    ${PROJECT_BINARY_DIR}/${library}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${library}.pc DESTINATION ${KEL_PKGCONFIG_DIR})
endforeach()
