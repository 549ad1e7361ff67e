# Every header must compile on its own: a header that leans on what its
# includer happened to include first breaks the next file that includes it
# in another order. With QUORVA_HEADER_CHECK on, each header under the
# folders in QUORVA_HEADER_CHECK_ROOTS is compiled in a translation unit of
# its own, with the settings of the library whose sources sit beside it.
#
# Headers are found by globs at configure time that are rechecked on every
# build, so a new header joins the check without touching a list.

set(QUORVA_HEADER_CHECK_ROOTS Runtime Frameworks External)

if(QUORVA_HEADER_CHECK)
  add_custom_target(header_check ALL)
endif()

# Called by quorva_library(). The check is made at the end of the library's
# own folder, where the packages it links (pkg-config's imported targets are
# local to a folder) are visible.
function(quorva_header_check_for target)
  if(QUORVA_HEADER_CHECK)
    # A deferred call reads its arguments when it runs: pass the name itself.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _quorva_add_header_check [[${target}]])")
  endif()
endfunction()

# The headers in the folders of the library's sources, each compiled on its
# own (twice included: the second time shows a missing include guard).
function(_quorva_add_header_check target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folders)
  set(absolute_sources)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    cmake_path(GET source PARENT_PATH folder)
    list(APPEND folders ${folder})
    list(APPEND absolute_sources ${source})
  endforeach()
  list(REMOVE_DUPLICATES folders)

  set(units)
  set(checked)
  foreach(folder IN LISTS folders)
    file(RELATIVE_PATH relative_folder ${PROJECT_SOURCE_DIR} ${folder})
    set(in_roots FALSE)
    foreach(root IN LISTS QUORVA_HEADER_CHECK_ROOTS)
      if(relative_folder STREQUAL root OR relative_folder MATCHES "^${root}/")
        set(in_roots TRUE)
      endif()
    endforeach()
    if(NOT in_roots)
      continue()
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
    foreach(header IN LISTS headers)
      list(APPEND checked ${header})
      _quorva_header_proven_by_its_source(${target} ${header} "${absolute_sources}" proven)
      if(proven)
        continue()
      endif()
      file(RELATIVE_PATH include ${PROJECT_SOURCE_DIR} ${header})
      set(unit ${PROJECT_BINARY_DIR}/header_check/${include}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${include}\"\n#include \"${include}\"\n" @ONLY)
      list(APPEND units ${unit})
    endforeach()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QUORVA_HEADERS_CHECKED ${checked})
  if(NOT units)
    return()
  endif()

  # A header may name what only its library's sources link, so the check
  # gets the library's own settings and every library it uses, private ones too.
  set(check ${target}_header_check)
  add_library(${check} OBJECT ${units})
  get_property(uses TARGET ${target} PROPERTY LINK_LIBRARIES)
  # Links made from another folder carry "::@" markers of their scope.
  list(FILTER uses EXCLUDE REGEX "^::@")
  target_link_libraries(${check} PRIVATE ${target} ${uses})
  target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  # Nothing of the units is run or linked: no optimisation (no debug
  # information either, in the presets that check headers).
  target_compile_options(${check} PRIVATE ${QUORVA_WARNINGS} -O0)
  add_dependencies(header_check ${check})
endfunction()

# A header that its own source (Name.h beside Name.cpp, a source of the same
# library) includes before any other line of code is already compiled on its
# own, with the library's settings, when the library is built: a unit of the
# check would compile it a second time. The second inclusion the check makes
# is then proven by the header's "#pragma once" instead. Unity batches put
# other sources before it, so there every header gets its unit.
function(_quorva_header_proven_by_its_source target header sources result)
  set(${result} FALSE PARENT_SCOPE)
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity)
    return()
  endif()
  cmake_path(REPLACE_EXTENSION header LAST_ONLY .cpp OUTPUT_VARIABLE source)
  if(NOT source IN_LIST sources)
    return()
  endif()
  # The first line that is neither blank nor a comment.
  file(STRINGS ${source} first_code REGEX "^[ \t]*[^ \t/*]" LIMIT_COUNT 1)
  file(RELATIVE_PATH include ${PROJECT_SOURCE_DIR} ${header})
  file(STRINGS ${header} guard REGEX "^#pragma once" LIMIT_COUNT 1)
  if(first_code STREQUAL "#include \"${include}\"" AND guard)
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Called once every folder has been added: a header that no library's check
# took sits where nothing would compile it; say so rather than skip it.
function(quorva_header_check_covers_every_header)
  if(NOT QUORVA_HEADER_CHECK)
    return()
  endif()
  set(patterns)
  foreach(root IN LISTS QUORVA_HEADER_CHECK_ROOTS)
    list(APPEND patterns ${PROJECT_SOURCE_DIR}/${root}/*.h)
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${patterns})
  get_property(checked GLOBAL PROPERTY QUORVA_HEADERS_CHECKED)
  list(REMOVE_ITEM headers ${checked})
  if(headers)
    list(JOIN headers "\n  " unchecked)
    message(FATAL_ERROR "These headers sit in no folder with sources of a library, so nothing checks "
                        "that they compile on their own; put each beside its library's sources:\n  ${unchecked}")
  endif()
endfunction()
