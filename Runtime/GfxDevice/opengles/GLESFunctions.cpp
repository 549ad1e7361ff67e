#include "Runtime/GfxDevice/opengles/GLESFunctions.h"

#include "Runtime/GfxDevice/GLEntryPoints.h"

bool LoadGLESFunctions(GLESFunctions& table, GLESProcLookup lookup, const char** missing)
{
    table = GLESFunctions();
    GLEntryPointResolver resolver(lookup, missing);
#define QUORVA_GLES_RESOLVE_CORE(ret, name, params, args) resolver.Resolve(table.name, "gl" #name, true);
#define QUORVA_GLES_RESOLVE_EXT(ret, name, params, args) resolver.Resolve(table.name, "gl" #name, false);
    QUORVA_GLES_CORE_FUNCTIONS(QUORVA_GLES_RESOLVE_CORE)
    QUORVA_GLES_EXTENSION_FUNCTIONS(QUORVA_GLES_RESOLVE_EXT)
#undef QUORVA_GLES_RESOLVE_CORE
#undef QUORVA_GLES_RESOLVE_EXT
    return resolver.Complete();
}

GLESFunctions& GLES1()
{
    static GLESFunctions table;
    return table;
}
