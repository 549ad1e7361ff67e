#include "Runtime/Shaders/FastPropertyName.h"

#include <functional>
#include <map>
#include <string>

#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace
{
struct NameRegistry
{
    // Transparent, so a lookup by C string makes no std::string.
    std::map<std::string, int, std::less<>> ids;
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
    NameRegistry& registry = Registry();
    if (const auto found = registry.ids.find(name); found != registry.ids.end())
    {
        index = found->second;
        return;
    }
    index = BuiltinIdForName(name);
    if (index == -1)
        index = registry.nextOrdinaryId++;
    registry.ids.emplace(name, index);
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
}
