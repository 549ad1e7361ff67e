#pragma once

#include <string_view>

// A shader property known by a small integer. The top two bits tell the
// values the graphics device keeps itself (built-in vectors, matrices and
// textures, indexed by the low bits); every other id is an ordinary property,
// numbered in the order its name was first seen. Ids are not stable across
// runs, so files store names.
enum : unsigned
{
    kBuiltinVectorParamTag = 0x40000000u,
    kBuiltinMatrixParamTag = 0x80000000u,
    kBuiltinTexEnvParamTag = 0xC0000000u,
    kBuiltinParamTagMask = 0xC0000000u
};

struct FastPropertyName
{
    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Interns name: the same text always gives the same id within a run.
    void Init(const char* name);
    void Init(std::string_view name);
    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return IsBuiltinId(index); }

    // "<noninit>" for -1 and for ids never handed out.
    static const char* GetName(int id);
    const char* GetName() const { return GetName(index); }
    // Forgets every interned name (engine shutdown); ordinary ids start at 0 again.
    static void Cleanup();
    // Changes at each Cleanup, after which an ID may name another property:
    // what is kept of IDs outside the registry is kept with it.
    static unsigned GetGeneration() { return s_Generation; }

    static bool IsBuiltinId(int id) { return (static_cast<unsigned>(id) & kBuiltinParamTagMask) != 0u && id != -1; }
    static unsigned BuiltinTag(int id) { return static_cast<unsigned>(id) & kBuiltinParamTagMask; }
    static int BuiltinIndex(int id) { return static_cast<int>(static_cast<unsigned>(id) & ~kBuiltinParamTagMask); }

    friend bool operator==(FastPropertyName a, FastPropertyName b) { return a.index == b.index; }
    friend bool operator<(FastPropertyName a, FastPropertyName b) { return a.index < b.index; }

private:
    static inline unsigned s_Generation = 0;
};
