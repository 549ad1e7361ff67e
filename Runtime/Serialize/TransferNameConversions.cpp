/*
 * Keeps two process-wide registries of renames, one for fields and one for types, which the
 * Register functions fill and the lookups query. Names are compared by their characters, so equal
 * texts at different addresses match. A lookup adds nothing to a registry.
 */
#include "Runtime/Serialize/TransferNameConversions.h"

#include <cstring>
#include <map>
#include <utility>

namespace
{
using NamePair = std::pair<const char*, const char*>;
using NameSet = std::set<const char*, bool (*)(const char*, const char*)>;

// Without it, a set of const char* would order and match by address.
bool NameLess(const char* a, const char* b)
{
    return std::strcmp(a, b) < 0;
}

struct NamePairLess
{
    bool operator()(const NamePair& a, const NamePair& b) const
    {
        // The second names decide only when the first ones are equal.
        const int first = std::strcmp(a.first, b.first);
        return first != 0 ? first < 0 : std::strcmp(a.second, b.second) < 0;
    }
};

// Keyed by (class name, new field name).
std::map<NamePair, NameSet, NamePairLess>& FieldRenames()
{
    // Made on the first call, so a registration that runs during static initialization finds it
    // ready.
    static std::map<NamePair, NameSet, NamePairLess> renames;
    return renames;
}

// (old type name, new type name).
std::set<NamePair, NamePairLess>& TypeRenames()
{
    static std::set<NamePair, NamePairLess> renames;
    return renames;
}
} // namespace

void RegisterFieldRename(const char* className, const char* oldFieldName, const char* newFieldName)
{
    auto& renames = FieldRenames();
    // The new set is given NameLess because a default-made one would hold a null comparison
    // function. A further old name for the same field joins the existing set, and a repeated one
    // changes nothing.
    auto entry = renames.try_emplace(NamePair(className, newFieldName), &NameLess).first;
    entry->second.insert(oldFieldName);
}

void RegisterTypeRename(const char* oldTypeName, const char* newTypeName)
{
    TypeRenames().insert(NamePair(oldTypeName, newTypeName));
}

void RegisterDefaultTypeRenames()
{
    // Old name first. One old name may lead to several new ones, as Vector3f does. Pairs are not
    // chained: vector_map to map and map to vector do not make vector_map to vector a registered
    // rename.
    static const NamePair kDefaultRenames[] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"},
        {"PPtr<FileTexture>", "PPtr<Texture2D>"},
        {"PPtr<FileTexture>", "PPtr<Texture>"},
        {"PPtr<Animation>", "PPtr<AnimationClip>"},
        {"PPtr<GOComponent>", "PPtr<Component>"},
        {"PPtr<Script>", "PPtr<TextAsset>"},
        {"UniqueIdentifier", "GUID"},
        {"Vector3f", "Vector2f"},
        {"Vector3f", "Vector4f"},
        {"vector_set", "set"},
        {"vector_map", "map"},
        {"map", "vector"},
        {"set", "vector"},
        {"list", "vector"},
        {"deque", "vector"},
        {"dynamic_array", "vector"},
        {"TypelessData", "dynamic_array"},
        {"tricky_vector", "vector"},
        {"PPtr<DataTemplate>", "PPtr<Prefab>"},
        {"PPtr<EditorExtension>", "PPtr<Object>"},
    };
    for (const NamePair& rename : kDefaultRenames)
        RegisterTypeRename(rename.first, rename.second);
}

const NameSet* FindFieldRenames(const char* className, const char* newFieldName)
{
    const auto& renames = FieldRenames();
    const auto entry = renames.find(NamePair(className, newFieldName));
    // The pointer survives later registrations, since map entries do not move, but the set behind
    // it may still grow.
    return entry != renames.end() ? &entry->second : nullptr;
}

bool IsTypeRenameRegistered(const char* oldTypeName, const char* newTypeName)
{
    return TypeRenames().count(NamePair(oldTypeName, newTypeName)) != 0;
}
