/*
 * Fills and holds the table of GL entry points; loading clears it first, so no pointer from an
 * earlier context is left.
 */
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"

bool LoadGLESFunctions(GLESFunctions& table, GLEntryPointResolver::Lookup lookup, const char** missing)
{
    table = GLESFunctions();
    GLEntryPointResolver resolver(lookup, missing);
    QUORVA_GLES_CORE_FUNCTIONS(QUORVA_GL_RESOLVE_CORE)
    QUORVA_GLES_EXTENSION_FUNCTIONS(QUORVA_GL_RESOLVE_EXTENSION)
    return resolver.Complete();
}

GLESFunctions& GLES1()
{
    static GLESFunctions table;
    return table;
}
