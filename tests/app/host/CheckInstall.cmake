# Installs the build into a fresh prefix, then asks the installed quorva to
# call mom from a folder outside both trees, with no bundle named in the
# environment. The installed call keywords are replaced by one that the
# source tree lacks, so only the installed bundle can choose the call.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
foreach(file bin/quorva bin/quorva-fake-services share/quorva/Contexts.plist)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(WRITE ${prefix}/share/quorva/CallContext.plist
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
  "\t<key>0</key>\n\t<string>ring up</string>\n</dict>\n</plist>\n")
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere ${WORK_DIR}/config)
file(WRITE ${WORK_DIR}/input.txt "ring up mom\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUORVA_BUNDLE_DIR XDG_CONFIG_HOME=${WORK_DIR}/config
                        ${prefix}/bin/quorva --online
                WORKING_DIRECTORY ${WORK_DIR}/elsewhere
                INPUT_FILE ${WORK_DIR}/input.txt
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE ran)
if(NOT ran EQUAL 0 OR NOT output MATCHES "Who would you like to call\\?")
  message(FATAL_ERROR "installed quorva did not take the call (${ran}):\n${output}\n${errors}")
endif()
