/*
 * Loads the entry points through the context's lookup and owns the single table they are called
 * from.
 */
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"

bool LoadGLES20Functions(GLES20Functions& table, GLEntryPointResolver::Lookup lookup, const char** missing)
{
    // Leaves no pointer from an earlier load.
    table = GLES20Functions();
    GLEntryPointResolver resolver(lookup, missing);
    QUORVA_GLES20_CORE_FUNCTIONS(QUORVA_GL_RESOLVE_CORE)
    QUORVA_GLES20_EXTENSION_FUNCTIONS(QUORVA_GL_RESOLVE_EXTENSION)
    return resolver.Complete();
}

GLES20Functions& GLES2()
{
    static GLES20Functions table;
    return table;
}
