# quorva_managed_assembly(<dll> SOURCES <.cs files> [REFERENCES <dlls>])
# Compiles one assembly with mcs (the output folder is made as needed).
function(quorva_managed_assembly output)
  cmake_parse_arguments(ARG "" "" "SOURCES;REFERENCES" ${ARGN})
  find_program(MCS mcs REQUIRED)
  get_filename_component(folder ${output} DIRECTORY)
  # The native side writes the objects' instance fields, which mcs cannot see.
  set(mcs_flags -noconfig -debug -optimize+ -target:library -nowarn:649 -warnaserror)
  set(references)
  foreach(reference IN LISTS ARG_REFERENCES)
    list(APPEND references -r:${reference})
  endforeach()
  add_custom_command(
    OUTPUT ${output} ${output}.mdb
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${MCS} ${mcs_flags} ${references} -out:${output} ${ARG_SOURCES}
    DEPENDS ${ARG_SOURCES} ${ARG_REFERENCES} VERBATIM)
endfunction()

# quorva_mono_test_bundle(<target> <bundle folder> [ENGINE <folder>] [SCRIPTS <folders>])
# Builds an engine assembly and test scripts (every .cs file under the engine
# folder and under the script folders, all relative to the source root) with
# mcs into <bundle folder>/Data/Managed/, beside a copy of the class library,
# and makes <target> depend on them; <target> sees the folder as
# QUORVA_MONO_TEST_BUNDLE. By default the engine
# is the scripting host's stand-in and the scripts are its test scripts.
function(quorva_mono_test_bundle target bundle)
  cmake_parse_arguments(ARG "" "ENGINE" "SCRIPTS" ${ARGN})
  if(NOT ARG_ENGINE)
    set(ARG_ENGINE tests/Runtime/Mono/Managed/Engine)
  endif()
  if(NOT ARG_SCRIPTS)
    set(ARG_SCRIPTS tests/Runtime/Mono/Managed/Scripts)
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_get_variable(MONO_LIBDIR mono-2 libdir)
  set(managed ${bundle}/Data/Managed)
  file(GLOB_RECURSE engine_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ARG_ENGINE}/*.cs)
  set(script_sources)
  foreach(folder IN LISTS ARG_SCRIPTS)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cs)
    list(APPEND script_sources ${folder_sources})
  endforeach()
  quorva_managed_assembly(${managed}/MirunEngine.dll SOURCES ${engine_sources})
  quorva_managed_assembly(${managed}/Assembly-CSharp.dll SOURCES ${script_sources}
    REFERENCES ${managed}/MirunEngine.dll)
  add_custom_command(
    OUTPUT ${managed}/mscorlib.dll
    COMMAND ${CMAKE_COMMAND} -E make_directory ${managed}
    COMMAND ${CMAKE_COMMAND} -E copy ${MONO_LIBDIR}/mono/4.5/mscorlib.dll ${managed}/mscorlib.dll
    VERBATIM)
  add_custom_target(${target}_assemblies DEPENDS
    ${managed}/MirunEngine.dll ${managed}/Assembly-CSharp.dll ${managed}/mscorlib.dll)
  add_dependencies(${target} ${target}_assemblies)
  target_compile_definitions(${target} PRIVATE QUORVA_MONO_TEST_BUNDLE="${bundle}")
  set_property(TARGET ${target} PROPERTY QUORVA_MONO_TEST_BUNDLE ${bundle})
endfunction()

# quorva_link_mono_test_runtime(<target>)
# The Mono runtime of the test process (tests/Runtime/Mono/MonoTestRuntime.h),
# compiled once for every test program that starts one. It finds the
# program's bundle, made by quorva_mono_test_bundle(), through a one-line
# source written for the program. The program links the shared test
# environment too, which the runtime builds on.
function(quorva_link_mono_test_runtime target)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_MonoTestBundle.cpp)
  file(GENERATE OUTPUT ${source} CONTENT
    "extern const char kMonoTestBundle[];\nconst char kMonoTestBundle[] = \"$<TARGET_PROPERTY:${target},QUORVA_MONO_TEST_BUNDLE>\";\n")
  target_sources(${target} PRIVATE ${source})
  target_link_libraries(${target} PRIVATE quorva_mono_test_runtime)
endfunction()
