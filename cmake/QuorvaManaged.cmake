# quorva_mono_test_bundle(<target> <bundle folder>)
# Builds the scripting host's stand-in engine assembly and test scripts with
# mcs into <bundle folder>/Data/Managed/, beside a copy of the class library,
# and makes <target> depend on them; <target> sees the folder as
# QUORVA_MONO_TEST_BUNDLE.
function(quorva_mono_test_bundle target bundle)
  find_program(MCS mcs REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_get_variable(MONO_LIBDIR mono-2 libdir)
  set(managed ${bundle}/Data/Managed)
  set(sources ${PROJECT_SOURCE_DIR}/tests/Runtime/Mono/Managed)
  file(GLOB engine_sources CONFIGURE_DEPENDS ${sources}/Engine/*.cs)
  file(GLOB script_sources CONFIGURE_DEPENDS ${sources}/Scripts/*.cs)
  # The native side writes the objects' instance fields, which mcs cannot see.
  set(mcs_flags -noconfig -debug -target:library -nowarn:649 -warnaserror)
  add_custom_command(
    OUTPUT ${managed}/MirunEngine.dll ${managed}/MirunEngine.dll.mdb
    COMMAND ${CMAKE_COMMAND} -E make_directory ${managed}
    COMMAND ${MCS} ${mcs_flags} -out:${managed}/MirunEngine.dll ${engine_sources}
    DEPENDS ${engine_sources} VERBATIM)
  add_custom_command(
    OUTPUT ${managed}/Assembly-CSharp.dll ${managed}/Assembly-CSharp.dll.mdb
    COMMAND ${MCS} ${mcs_flags} -r:${managed}/MirunEngine.dll -out:${managed}/Assembly-CSharp.dll ${script_sources}
    DEPENDS ${script_sources} ${managed}/MirunEngine.dll VERBATIM)
  add_custom_command(
    OUTPUT ${managed}/mscorlib.dll
    COMMAND ${CMAKE_COMMAND} -E make_directory ${managed}
    COMMAND ${CMAKE_COMMAND} -E copy ${MONO_LIBDIR}/mono/4.5/mscorlib.dll ${managed}/mscorlib.dll
    VERBATIM)
  add_custom_target(${target}_assemblies DEPENDS
    ${managed}/MirunEngine.dll ${managed}/Assembly-CSharp.dll ${managed}/mscorlib.dll)
  add_dependencies(${target} ${target}_assemblies)
  target_compile_definitions(${target} PRIVATE QUORVA_MONO_TEST_BUNDLE="${bundle}")
endfunction()
