/*
 * Holds the pass list of one subshader and decides whether the device can use it. Each entry in
 * m_Passes stands for one counted reference, given back on removal or destruction. Validate may
 * shrink the list, and the path flags and channel mask are worked out from the passes held at the
 * time, so they need a new run after the list changes.
 */
#include "External/glazier/Library/SubShader.h"

#include <algorithm>

#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/ShaderTags.h"
#include "Runtime/GfxDevice/DeviceCaps.h"

namespace Glazier
{
namespace
{
bool UsesShadowKeywords(const Pass& pass)
{
    for (const Program* program : pass.GetState().programs)
        if (program != nullptr && program->UsesShadowKeywords())
            return true;
    return false;
}
} // namespace

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::AddPass(Pass* pass)
{
    m_Passes.push_back(pass);
    ++m_ValidPassCount;
}

void SubShader::InsertPassFirst(Pass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_ValidPassCount;
}

void SubShader::CopyNamedPasses(const std::string& name, SubShader& target) const
{
    // target must be a different subshader, since adding to the list being walked would invalidate
    // the loop.
    for (Pass* pass : m_Passes)
        if (pass->GetName() == name)
        {
            pass->Retain();
            target.AddPass(pass);
        }
}

void SubShader::RemovePass(std::size_t index)
{
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(index));
    --m_ValidPassCount;
}

int SubShader::GetTag(int tagName) const
{
    const auto found = m_Tags.find(tagName);
    return found == m_Tags.end() ? -1 : found->second;
}

void SubShader::AddUsedProperty(int id)
{
    if (id != -1 && std::find(m_UsedProperties.begin(), m_UsedProperties.end(), id) == m_UsedProperties.end())
        m_UsedProperties.push_back(id);
}

void SubShader::ComputePathFlags()
{
    // ParseLightMode must have run on the passes before this, because GetLightMode only decodes
    // the stored word.
    std::vector<LightMode> modes;
    modes.reserve(m_Passes.size());
    m_ForwardAddUsesShadows = false;
    for (const Pass* pass : m_Passes)
    {
        modes.push_back(pass->GetLightMode());
        if (pass->GetLightMode() == kLightModeForwardAdd && UsesShadowKeywords(*pass))
            m_ForwardAddUsesShadows = true;
    }
    m_Paths = Glazier::ComputePathFlags(modes);
}

bool SubShader::IsShadowPass(const Pass& pass) const
{
    const int lightMode = pass.GetTag(TagNameToID("LIGHTMODE"));
    return lightMode != -1 && (lightMode == TagNameToID("SHADOWCASTER") || lightMode == TagNameToID("SHADOWCOLLECTOR"));
}

bool SubShader::Validate(const PropertySheet* props)
{
    const bool fixedFunction = GetGraphicsCaps().hasFixedFunction;
    const int lightModeTag = TagNameToID("LIGHTMODE");
    const int lightmappedRGBM = TagNameToID("VertexLMRGBM");
    bool removedWithoutFixedFunction = false;
    std::size_t index = 0;
    // index moves on only when a pass stays; RemovePass shifts the next pass into the same slot.
    while (index < m_Passes.size())
    {
        Pass& pass = *m_Passes[index];
        if (pass.IsSupported(props))
            ++index;
        else if (IsShadowPass(pass))
        {
            --m_ValidPassCount;
            ++index;
        }
        else if (!fixedFunction)
        {
            RemovePass(index);
            removedWithoutFixedFunction = true;
        }
        else if (pass.GetTag(lightModeTag) == lightmappedRGBM)
            RemovePass(index);
        else
            return false;
    }
    // Where fixed function is missing, losing a pass fails the subshader unless what is left is
    // all shadow passes. A colour pass dropped beside a shadow caster gives true; dropped beside
    // another colour pass, or with nothing left, it gives false.
    if (!removedWithoutFixedFunction)
        return true;
    const bool allShadow = std::all_of(m_Passes.begin(), m_Passes.end(),
                                       [this](const Pass* pass) { return IsShadowPass(*pass); });
    // all_of is true for an empty list, so emptiness is tested as well.
    m_OnlyShadowPasses = !m_Passes.empty() && allShadow;
    return m_OnlyShadowPasses;
}

void SubShader::ComputeChannelMask(const PropertySheet* props)
{
    m_ChannelMask = 0;
    for (Pass* pass : m_Passes)
        m_ChannelMask |= pass->ComputeChannels(props);
}

std::unique_ptr<SubShader> SubShader::Clone() const
{
    auto clone = std::make_unique<SubShader>();
    for (Pass* pass : m_Passes)
    {
        pass->Retain();
        clone->AddPass(pass);
    }
    // The used properties and what Validate found are not carried over; AddPass has counted every
    // shared pass afresh.
    clone->m_Tags = m_Tags;
    clone->m_ChannelMask = m_ChannelMask;
    clone->m_LOD = m_LOD;
    return clone;
}
} // namespace Glazier
