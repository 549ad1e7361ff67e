/*
 * Finds shaders by script name. The stored map goes from shader to name; a second index goes from
 * name to shader and may hold several shaders under one name. FinishLoad builds that index from
 * the map, and AddShader and RemoveShader then change both, so they stay in step. FindShader asks
 * the index for the exact name first and turns to the table of renamed shaders only when that
 * finds nothing.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include <iterator>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
struct ShaderRename
{
    const char* oldName;
    const char* newName;
};

// Built-in shaders that were renamed; some old names begin with a blank.
constexpr ShaderRename kShaderRenames[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
};

// Hide flags 1, 4 and 8 together mark the engine's own hidden shaders.
constexpr int kHiddenBuiltinFlags = 13;

// All three bits must be set: flags 15 pass, while 12 lacks bit 1 and does not.
bool IsHiddenBuiltin(const Object& object)
{
    return (object.GetHideFlags() & kHiddenBuiltinFlags) == kHiddenBuiltinFlags;
}
} // namespace

ScriptMapper::ScriptMapper(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void ScriptMapper::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    RebuildNameIndex();
}

void ScriptMapper::RebuildNameIndex()
{
    m_NameIndex.clear();
    for (const auto& [shader, name] : m_Shaders.m_ObjectToName)
        m_NameIndex.emplace(name, shader);
}

// Entries whose shader does not resolve are skipped. The first live one is taken, and each later
// one that is not a hidden built-in replaces it: hidden, A, B gives B; A, hidden keeps A; two
// hidden ones give the first.
Shader* ScriptMapper::FindShaderWithoutRenaming(const std::string& name) const
{
    Shader* found = nullptr;
    const auto [first, last] = m_NameIndex.equal_range(name);
    for (auto entry = first; entry != last; ++entry)
    {
        Shader* shader = entry->second.Resolve();
        if (shader != nullptr && (found == nullptr || !IsHiddenBuiltin(*shader)))
            found = shader;
    }
    return found;
}

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* shader = FindShaderWithoutRenaming(name))
        return shader;
    for (const ShaderRename& rename : kShaderRenames)
    {
        // The new name is not renamed again, so each table row must give the final name: " Glossy"
        // leads straight to "Specular", and the result is null if that is not found either.
        if (name == rename.oldName)
            return FindShaderWithoutRenaming(rename.newName);
    }
    return nullptr;
}

// Drops every index entry of the shader, whatever its name, by comparing instance IDs, so no
// reference has to resolve. The result is true only when the index held one; the stored map does
// not count. The shader must not be null.
bool ScriptMapper::RemoveShader(const Shader* shader)
{
    const int instanceID = shader->GetInstanceID();
    const std::size_t before = m_NameIndex.size();
    for (auto entry = m_NameIndex.begin(); entry != m_NameIndex.end();)
        entry = entry->second.GetInstanceID() == instanceID ? m_NameIndex.erase(entry) : std::next(entry);
    PPtr<Shader> reference;
    reference.SetInstanceID(instanceID);
    m_Shaders.m_ObjectToName.erase(reference);
    return m_NameIndex.size() != before;
}

void ScriptMapper::AddShader(Shader* shader)
{
    // Removing first lets a renamed shader be added again: its old name stops finding it, while
    // other shaders under either name stay.
    RemoveShader(shader);
    m_Shaders.m_ObjectToName[PPtr<Shader>(shader)] = shader->GetScriptName();
    m_NameIndex.emplace(shader->GetScriptName(), PPtr<Shader>(shader));
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

ScriptMapper* GetScriptMapper()
{
    // The cast is not checked at run time, so the slot must hold a ScriptMapper.
    return static_cast<ScriptMapper*>(GetGlobalManager(kScriptMapperSlot));
}
