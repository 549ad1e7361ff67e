# Writes the scene files in one process, loads them in another and compares
# the printed hierarchy with the expected text. Anything the engine logs on
# the way ends up in the output and fails the comparison.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${SCENEDUMP}" write "${WORK_DIR}" RESULT_VARIABLE write_result OUTPUT_VARIABLE write_output
                ERROR_VARIABLE write_output)
if(NOT write_result EQUAL 0)
  message(FATAL_ERROR "scenedump write failed (${write_result}):\n${write_output}")
endif()

execute_process(COMMAND "${SCENEDUMP}" load "${WORK_DIR}" RESULT_VARIABLE load_result OUTPUT_VARIABLE load_output
                ERROR_VARIABLE load_output)
if(NOT load_result EQUAL 0)
  message(FATAL_ERROR "scenedump load failed (${load_result}):\n${load_output}")
endif()

file(READ "${EXPECTED}" expected_output)
if(NOT load_output STREQUAL expected_output)
  message(FATAL_ERROR "scenedump printed:\n${load_output}\nexpected:\n${expected_output}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
