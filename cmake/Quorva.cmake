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

# quorva_test(<target> SOURCES ... LIBS ...)
# One GoogleTest executable per library, registered with CTest as one test.
function(quorva_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUORVA_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    QUORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORVA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  add_test(NAME ${target} COMMAND ${target})
  # Tests read the bundle of the source tree, wherever the build folder is.
  set_tests_properties(${target} PROPERTIES TIMEOUT 600
    ENVIRONMENT "TZ=UTC;QUORVA_BUNDLE_DIR=${PROJECT_SOURCE_DIR}/data/bundle")
endfunction()

# quorva_bench(<target> SOURCES ... LIBS ...)
function(quorva_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QUORVA_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark quorva_bench_main)
endfunction()
