# Packs a file both ways and checks each stream's signature, that levels are
# taken and that a bad name or levels that leave a file out are refused.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/payload" "some bytes to pack")
foreach(kind Web Raw)
  set(flag)
  if(kind STREQUAL "Raw")
    set(flag --raw)
  endif()
  execute_process(COMMAND "${MAKEWEBSTREAM}" ${flag} "${WORK_DIR}/${kind}.stream" "CAB-payload=${WORK_DIR}/payload"
                  RESULT_VARIABLE result ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "makewebstream ${flag} failed (${result}): ${output}")
  endif()
  file(READ "${WORK_DIR}/${kind}.stream" signature LIMIT 8)
  if(NOT signature STREQUAL "Mirun${kind}")
    message(FATAL_ERROR "the ${kind} stream starts with '${signature}'")
  endif()
endforeach()
execute_process(COMMAND "${MAKEWEBSTREAM}" "${WORK_DIR}/bad.stream" "../up=${WORK_DIR}/payload"
                RESULT_VARIABLE result ERROR_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "makewebstream took a name with a path in it")
endif()
execute_process(COMMAND "${MAKEWEBSTREAM}" --levels=1,2 --required=2 "${WORK_DIR}/levels.stream"
                        "CAB-a=${WORK_DIR}/payload" "CAB-b=${WORK_DIR}/payload"
                RESULT_VARIABLE result ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makewebstream refused two levels (${result}): ${output}")
endif()
execute_process(COMMAND "${MAKEWEBSTREAM}" --levels=1 "${WORK_DIR}/short.stream"
                        "CAB-a=${WORK_DIR}/payload" "CAB-b=${WORK_DIR}/payload"
                RESULT_VARIABLE result ERROR_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "makewebstream took levels that leave a file out")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
