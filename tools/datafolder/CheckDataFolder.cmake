# Runs the tool into an empty folder, with this file as a text resource, and
# checks that every file a player reads is there.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${MAKEDATAFOLDER}" "${WORK_DIR}" --resource "Notes/Check=${CMAKE_CURRENT_LIST_FILE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makedatafolder failed (${result}):\n${output}")
endif()
foreach(name mainData level0 level1 sharedassets0.assets sharedassets1.assets sharedassets2.assets
             "mirun default resources" resources.assets)
  if(NOT EXISTS "${WORK_DIR}/${name}")
    message(FATAL_ERROR "makedatafolder did not write ${name}")
  endif()
endforeach()
# A resource file that is missing is refused.
execute_process(COMMAND "${MAKEDATAFOLDER}" "${WORK_DIR}" --resource "Notes/Missing=${WORK_DIR}/missing.txt"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0 OR NOT output MATCHES "cannot read")
  message(FATAL_ERROR "makedatafolder took a missing resource file (${result}):\n${output}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")

# Asked for help, it prints the usage and writes nothing; an unknown option is
# refused, not taken for a folder.
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${MAKEDATAFOLDER}" --help WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE result
                OUTPUT_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "^usage: makedatafolder <folder>")
  message(FATAL_ERROR "makedatafolder --help gave ${result}:\n${output}")
endif()
execute_process(COMMAND "${MAKEDATAFOLDER}" --force WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 2)
  message(FATAL_ERROR "makedatafolder --force gave ${result}, not the usage error")
endif()
file(GLOB written "${WORK_DIR}/*")
if(written)
  message(FATAL_ERROR "makedatafolder wrote ${written} for an option")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
