#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"

#include "Runtime/GfxDevice/GLEntryPoints.h"

bool LoadGLES20Functions(GLES20Functions& table, GLProcLookup lookup, const char** missing)
{
    table = GLES20Functions();
    GLEntryPointResolver resolver(lookup, missing);
#define QUORVA_GLES20_RESOLVE_CORE(ret, name, params, args) resolver.Resolve(table.name, "gl" #name, true);
#define QUORVA_GLES20_RESOLVE_EXT(ret, name, params, args) resolver.Resolve(table.name, "gl" #name, false);
    QUORVA_GLES20_CORE_FUNCTIONS(QUORVA_GLES20_RESOLVE_CORE)
    QUORVA_GLES20_EXTENSION_FUNCTIONS(QUORVA_GLES20_RESOLVE_EXT)
#undef QUORVA_GLES20_RESOLVE_CORE
#undef QUORVA_GLES20_RESOLVE_EXT
    return resolver.Complete();
}

GLES20Functions& GLES2()
{
    static GLES20Functions table;
    return table;
}
