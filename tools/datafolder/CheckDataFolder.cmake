# Runs the tool into an empty folder and checks that every file a player
# reads is there.
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${MAKEDATAFOLDER}" "${WORK_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makedatafolder failed (${result}):\n${output}")
endif()
foreach(name mainData level0 level1 sharedassets0.assets sharedassets1.assets sharedassets2.assets
             "mirun default resources")
  if(NOT EXISTS "${WORK_DIR}/${name}")
    message(FATAL_ERROR "makedatafolder did not write ${name}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
