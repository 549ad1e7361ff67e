#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"

#include <type_traits>

bool LoadGLES20Functions(GLES20Functions& table, GLProcLookup lookup, const char** missing)
{
    table = GLES20Functions();
    bool complete = true;
    auto resolve = [&](auto& entry, const char* name, bool required) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(lookup(name));
        if (entry == nullptr && required && complete)
        {
            complete = false;
            if (missing != nullptr)
                *missing = name;
        }
    };
#define QUORVA_GLES20_RESOLVE_CORE(ret, name, params, args) resolve(table.name, "gl" #name, true);
#define QUORVA_GLES20_RESOLVE_EXT(ret, name, params, args) resolve(table.name, "gl" #name, false);
    QUORVA_GLES20_CORE_FUNCTIONS(QUORVA_GLES20_RESOLVE_CORE)
    QUORVA_GLES20_EXTENSION_FUNCTIONS(QUORVA_GLES20_RESOLVE_EXT)
#undef QUORVA_GLES20_RESOLVE_CORE
#undef QUORVA_GLES20_RESOLVE_EXT
    return complete;
}

GLES20Functions& GLES2()
{
    static GLES20Functions table;
    return table;
}
