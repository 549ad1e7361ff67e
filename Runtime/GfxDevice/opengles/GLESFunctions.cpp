#include "Runtime/GfxDevice/opengles/GLESFunctions.h"

#include <type_traits>

bool LoadGLESFunctions(GLESFunctions& table, GLESProcLookup lookup, const char** missing)
{
    table = GLESFunctions();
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
#define QUORVA_GLES_RESOLVE_CORE(ret, name, params, args) resolve(table.name, "gl" #name, true);
#define QUORVA_GLES_RESOLVE_EXT(ret, name, params, args) resolve(table.name, "gl" #name, false);
    QUORVA_GLES_CORE_FUNCTIONS(QUORVA_GLES_RESOLVE_CORE)
    QUORVA_GLES_EXTENSION_FUNCTIONS(QUORVA_GLES_RESOLVE_EXT)
#undef QUORVA_GLES_RESOLVE_CORE
#undef QUORVA_GLES_RESOLVE_EXT
    return complete;
}

GLESFunctions& GLES1()
{
    static GLESFunctions table;
    return table;
}
