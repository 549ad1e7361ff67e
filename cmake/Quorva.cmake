# Shared build settings and the two helpers every folder uses.

# Installed layout: programs in <prefix>/bin, the app's bundle in
# <prefix>/share/quorva, where an installed program looks for it.
include(GNUInstallDirs)
set(QUORVA_INSTALL_BUNDLE_DIR ${CMAKE_INSTALL_DATADIR}/quorva)

set(QUORVA_WARNINGS -Wall -Wextra)
if(QUORVA_WERROR)
  list(APPEND QUORVA_WARNINGS -Werror)
endif()

# quorva_library(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per folder; headers sit beside sources and are included
# from the repository root ("Frameworks/foundation/Value.h").
function(quorva_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUORVA_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  quorva_header_check_for(${target})
endfunction()

# With QUORVA_TEST_PCH on (the ci preset), the headers nearly every test unit
# includes (the test framework's, the heaviest part of a test unit, and the
# standard ones) are precompiled once, in tests/support/, and every test
# program reuses them. Only test code takes them: the libraries and the header
# check go on proving that each product file includes what it uses.
set(QUORVA_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <initializer_list> <iterator> <limits> <map> <memory>
  <mutex> <optional> <set> <string> <thread> <utility> <vector>)
set(QUORVA_TEST_PCH_OWNER quorva_test_pch)

# A unit compiled against a precompiled header is a cache hit only when
# ccache is told to accept one; the test programs' launcher says so.
function(quorva_test_pch target)
  if(NOT QUORVA_TEST_PCH)
    return()
  endif()
  if(target STREQUAL QUORVA_TEST_PCH_OWNER)
    target_precompile_headers(${target} PRIVATE ${QUORVA_TEST_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM ${QUORVA_TEST_PCH_OWNER})
  endif()
  # The engine's packages define _REENTRANT, which the C library's headers
  # read, and a precompiled header serves only units whose macros match its
  # own: every unit that shares it defines the macro alike.
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  # Code that comes from a precompiled header is no longer system code to
  # GCC 12's late warnings, so the standard library's known false alarms
  # (array bounds and sizes in std::string's inlined copies) would fail
  # the build; the test units, and they alone, leave those warnings off.
  target_compile_options(${target} PRIVATE
    -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  if(CCACHE_PROGRAM)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  endif()
endfunction()

# The settings every unit of the test programs is compiled with.
function(_quorva_test_unit_settings target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUORVA_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    QUORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORVA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  quorva_test_pch(${target})
endfunction()

# quorva_test(<target> SOURCES ... LIBS ...)
# One GoogleTest executable per library, registered with CTest as one test.
function(quorva_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  _quorva_test_unit_settings(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${target} COMMAND ${target})
  # Tests read the bundle of the source tree, wherever the build folder is.
  set_tests_properties(${target} PROPERTIES TIMEOUT 600
    ENVIRONMENT "TZ=UTC;QUORVA_BUNDLE_DIR=${PROJECT_SOURCE_DIR}/data/bundle")
endfunction()

# quorva_test_objects(<target> SOURCES ... [LIBS ...])
# Test support that several test programs share, compiled once. An object
# library rather than a static one: its objects join every program that links
# it, so a unit that only registers a test environment is not dropped.
function(quorva_test_objects target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} OBJECT ${ARG_SOURCES})
  _quorva_test_unit_settings(${target})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} GTest::gtest GTest::gmock)
endfunction()

# quorva_bench(<target> SOURCES ... LIBS ...)
function(quorva_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUORVA_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark quorva_bench_main)
  set_property(GLOBAL APPEND PROPERTY QUORVA_BENCH_PROGRAMS ${target})
endfunction()
