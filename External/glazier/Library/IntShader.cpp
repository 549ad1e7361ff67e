/*
 * Keeps a shader's subshaders and works out which one serves each render path. While a shader is
 * being built, the list grows through AddSubShader and ResolveFallback, shrinks in
 * ResolveDependencies, and is then judged by ChooseSubShaders. The chosen entries are indices into
 * that list, so any change to it calls for a new choice. Tag queries walk the same list in order,
 * own subshaders before the fallback's.
 */
#include "External/glazier/Library/IntShader.h"

#include <algorithm>
#include <iterator>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/RenderQueue.h"
#include "External/glazier/Library/ShaderTags.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Console.h"

namespace Glazier
{
IntShader::IntShader() : m_RenderQueue(kGeometryQueue)
{
    // Until ChooseSubShaders runs, every path reports that it has no subshader.
    std::fill(std::begin(m_Chosen), std::end(m_Chosen), -1);
}

// Defined here because destroying the unique_ptr members needs the complete SubShader and
// PropertySheet, which the header only declares.
IntShader::~IntShader() = default;

void IntShader::AddSubShader(std::unique_ptr<SubShader> subShader)
{
    m_SubShaders.push_back(std::move(subShader));
}

void IntShader::SetDefaultProperties(std::unique_ptr<PropertySheet> sheet)
{
    m_DefaultProperties = std::move(sheet);
}

std::unique_ptr<PropertySheet> IntShader::CreatePropertySheet() const
{
    return m_DefaultProperties ? std::make_unique<PropertySheet>(*m_DefaultProperties)
                               : std::make_unique<PropertySheet>();
}

void IntShader::ChooseSubShaders()
{
    std::vector<SubShaderChoiceInput> inputs;
    inputs.reserve(m_SubShaders.size());
    for (const std::unique_ptr<SubShader>& subShader : m_SubShaders)
    {
        // Must run before GetPathMask is read on the next line.
        subShader->ComputePathFlags();
        inputs.push_back({subShader->GetLOD(), subShader->GetPathMask()});
    }
    // The global limit is read at this moment; SetGlobalMaximumLOD only stores its number, so a
    // shader that follows it has to choose again to notice a change.
    const int maximumLOD = m_MaximumLOD == -1 ? GetGlobalMaximumLOD() : m_MaximumLOD;
    // The qualified name reaches the free function in LightModes; unqualified, the member of the
    // same name would hide it.
    Glazier::ChooseSubShaders(inputs, maximumLOD, m_Chosen);

    // Reset first, so a repeated choice leaves no stale values when the list is empty or the tag
    // is absent.
    m_RenderQueue = kGeometryQueue;
    m_IgnoreProjector = false;
    if (m_SubShaders.empty())
        return;
    // Queue and projector tags come from the first subshader in the list, even if the paths chose
    // another.
    const int queue = m_SubShaders[0]->GetTag(TagNameToID("QUEUE"));
    if (queue != -1)
        m_RenderQueue = QueueOfTagValue(TagIDToName(queue));
    m_IgnoreProjector = m_SubShaders[0]->GetTag(TagNameToID("IGNOREPROJECTOR")) == TagNameToID("true");
}

void IntShader::SetLOD(int lod)
{
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    ChooseSubShaders();
}

int IntShader::GetTag(int tagName, bool firstSubShaderOnly) const
{
    for (const std::unique_ptr<SubShader>& subShader : m_SubShaders)
    {
        const int value = subShader->GetTag(tagName);
        // With firstSubShaderOnly the loop ends in its first round, returning -1 if that subshader
        // lacks the tag.
        if (value != -1 || firstSubShaderOnly)
            return value;
    }
    return -1;
}

int IntShader::FindSubShaderWithTagValue(int tagName, int tagValue) const
{
    for (std::size_t index = 0; index < m_SubShaders.size(); ++index)
        if (m_SubShaders[index]->GetTag(tagName) == tagValue)
            return static_cast<int>(index);
    return -1;
}

void IntShader::AddDependency(const std::string& name, const std::string& shaderName)
{
    m_Dependencies.emplace_back(name, shaderName);
}

std::optional<std::string> IntShader::GetDependencyShaderName(const std::string& name) const
{
    // If a dependency name was added twice, the first entry wins.
    for (const auto& [dependency, shaderName] : m_Dependencies)
        if (dependency == name)
            return shaderName;
    return std::nullopt;
}
void IntShader::ResolveFallback(const std::string& shaderName, const ShaderFinder& findShader)
{
    if (m_FallbackName.empty())
        return;
    const FoundShader found = findShader ? findShader(m_FallbackName) : FoundShader();
    // A missing fallback is only reported on the console; the shader goes on with its own
    // subshaders.
    if (found.shader == nullptr)
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", shaderName.c_str(), m_FallbackName.c_str());
        return;
    }
    const auto& fallbackSubShaders = found.shader->GetSubShaders();
    m_SubShaders.reserve(m_SubShaders.size() + fallbackSubShaders.size());
    // Each shader owns its subshaders alone and later validates and flags them, so it needs
    // copies. The fallback's list already ends with the subshaders of its own fallback, so one
    // level of copying covers the chain.
    for (const auto& subShader : fallbackSubShaders)
        m_SubShaders.push_back(subShader->Clone());
    m_UsedShaders.push_back(found.instanceID);
}

void IntShader::ResolveDependencies(const std::string& shaderName, const ShaderFinder& findShader)
{
    for (const auto& [name, dependencyShader] : m_Dependencies)
    {
        const FoundShader found = findShader ? findShader(dependencyShader) : FoundShader();
        if (found.shader != nullptr)
            m_UsedShaders.push_back(found.instanceID);
        else
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", shaderName.c_str(), name.c_str(),
                          dependencyShader.c_str());
    }
    // Without a device nothing can be judged; the shaders are built again
    // once one exists.
    if (IsGfxDevice())
        for (std::size_t index = m_SubShaders.size(); index-- > 0;)
            if (!m_SubShaders[index]->Validate(m_DefaultProperties.get()))
                m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(index));
    // Runs after the removal above, so only the subshaders that stay are worked on.
    for (const std::unique_ptr<SubShader>& subShader : m_SubShaders)
        subShader->ComputeChannelMask(m_DefaultProperties.get());
}
} // namespace Glazier
