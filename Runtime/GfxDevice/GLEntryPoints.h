#pragma once

#include <type_traits>

// Fills a device's table of GL entry points by name through the context's
// lookup (eglGetProcAddress on Linux). Remembers the first required entry
// the context lacks; optional ones (extensions) may stay null.
class GLEntryPointResolver
{
public:
    using Lookup = void* (*)(const char* name);

    GLEntryPointResolver(Lookup lookup, const char** missing) : m_Lookup(lookup), m_Missing(missing) {}

    template <class Entry> void Resolve(Entry& entry, const char* name, bool required)
    {
        entry = reinterpret_cast<std::remove_reference_t<Entry>>(m_Lookup(name));
        if (entry == nullptr && required && m_Complete)
        {
            m_Complete = false;
            if (m_Missing != nullptr)
                *m_Missing = name;
        }
    }
    bool Complete() const { return m_Complete; }

private:
    Lookup m_Lookup;
    const char** m_Missing;
    bool m_Complete = true;
};

// A device's table holds one pointer per entry of its X(return type, name,
// parameter list, argument list) list, null until resolved.
#define QUORVA_GL_TABLE_MEMBER(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
// Resolves one listed entry into `table` through `resolver`: core entry points
// are required, extension ones optional.
#define QUORVA_GL_RESOLVE_CORE(ret, name, params, args) resolver.Resolve(table.name, "gl" #name, true);
#define QUORVA_GL_RESOLVE_EXTENSION(ret, name, params, args) resolver.Resolve(table.name, "gl" #name, false);
