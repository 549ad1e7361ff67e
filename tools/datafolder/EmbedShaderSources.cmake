# Writes OUTPUT, a C++ source that holds every shader source of SOURCE_DIR as a
# raw string, so the data tool carries them without reading files at run time.
# The output is replaced only when it changes.
file(GLOB names RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.shader" "${SOURCE_DIR}/*.glsl")
list(SORT names)
set(entries "")
foreach(name IN LISTS names)
  file(READ "${SOURCE_DIR}/${name}" text)
  string(APPEND entries "    {\"${name}\", R\"source(${text})source\"},\n")
endforeach()
file(WRITE "${OUTPUT}.new"
  "// Made by EmbedShaderSources.cmake from tools/datafolder/shaders; edit those files.\n"
  "#include \"tools/datafolder/ShaderSources.h\"\n\n"
  "namespace\n{\n"
  "struct ShaderSourceFile\n{\n    std::string_view name;\n    std::string_view text;\n};\n\n"
  "constexpr ShaderSourceFile kFiles[] = {\n${entries}};\n"
  "} // namespace\n\n"
  "std::string_view EmbeddedShaderSource(std::string_view fileName)\n{\n"
  "    for (const ShaderSourceFile& file : kFiles)\n"
  "        if (file.name == fileName)\n"
  "            return file.text;\n"
  "    return {};\n}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
