#include "Runtime/Shaders/FastPropertyName.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace
{
// Transparent, so a lookup by view makes no std::string. FNV-1a: property
// names are a handful of bytes, where it takes a third of the instructions of
// the library's string hash.
struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept
    {
        std::uint64_t hash = 14695981039346656037u;
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        return static_cast<std::size_t>(hash);
    }
};

// Hashed: scripts intern a property's name on every material call, and a
// lookup costs one hash and one comparison where the ordered map compared
// the name with a node at each of its levels.
struct NameRegistry
{
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    int nextOrdinaryId = 0;
};

NameRegistry& Registry()
{
    static NameRegistry registry;
    return registry;
}


int TaggedIndex(unsigned tag, int index)
{
    return static_cast<int>(tag | static_cast<unsigned>(index));
}

int BuiltinIdForName(const char* name)
{
    if (const int vector = FindBuiltinVectorParam(name); vector >= 0)
        return TaggedIndex(kBuiltinVectorParamTag, vector);
    if (const int matrix = FindBuiltinMatrixParam(name); matrix >= 0)
        return TaggedIndex(kBuiltinMatrixParamTag, matrix);
    if (const int texture = FindBuiltinTexEnvParam(name); texture >= 0)
        return TaggedIndex(kBuiltinTexEnvParamTag, texture);
    return -1;
}

const char* BuiltinName(int id)
{
    const int index = FastPropertyName::BuiltinIndex(id);
    switch (FastPropertyName::BuiltinTag(id))
    {
    case kBuiltinVectorParamTag: return GetBuiltinVectorParamName(index);
    case kBuiltinMatrixParamTag: return GetBuiltinMatrixParamName(index);
    default: return GetBuiltinTexEnvParamName(index);
    }
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    Init(std::string_view(name));
}

void FastPropertyName::Init(std::string_view name)
{
    NameRegistry& registry = Registry();
    if (const auto found = registry.ids.find(name); found != registry.ids.end())
    {
        index = found->second;
        return;
    }
    std::string key(name);
    index = BuiltinIdForName(key.c_str());
    if (index == -1)
        index = registry.nextOrdinaryId++;
    registry.ids.emplace(std::move(key), index);
}

const char* FastPropertyName::GetName(int id)
{
    static const char* const kNotInitialized = "<noninit>";
    if (id == -1)
        return kNotInitialized;
    if (IsBuiltinId(id))
    {
        const char* name = BuiltinName(id);
        return name != nullptr ? name : kNotInitialized;
    }
    for (const auto& [name, storedId] : Registry().ids)
        if (storedId == id)
            return name.c_str();
    return kNotInitialized;
}

void FastPropertyName::Cleanup()
{
    Registry() = NameRegistry();
    ++s_Generation;
}
