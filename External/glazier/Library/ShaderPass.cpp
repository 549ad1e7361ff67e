/*
 * Answers whether the device can draw a pass and sets the pass up there. SetState gives the pass
 * its programs and their channel mask; IsSupported tests the device and makes the texture
 * combiners; Apply sends the state, with props for the values read from properties, and returns
 * the bindings to draw with. Grab passes leave both early and use neither programs nor stages.
 */
#include "External/glazier/Library/ShaderPass.h"

#include "External/glazier/Library/BlendSupport.h"
#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/GrabPass.h"
#include "External/glazier/Library/Program.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace Glazier
{
namespace
{
SubProgram* MatchingVariant(Program* program)
{
    return program != nullptr ? program->GetMatchingSubProgram() : nullptr;
}
} // namespace

Pass::~Pass()
{
    if (m_Combiners != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteTextureCombiners(m_Combiners);
    delete m_Combiners;
    for (Program* program : m_State.programs)
        if (program != nullptr)
            program->Release();
}

void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

int Pass::GetTag(int tagName) const
{
    const auto found = m_Tags.find(tagName);
    return found == m_Tags.end() ? -1 : found->second;
}

void Pass::SetState(const PassState& state)
{
    // The old references go first, and the new ones are taken without a Retain. The caller must
    // hand over a reference of its own for each program, even one the pass already holds, or that
    // program could be destroyed here.
    for (Program* program : m_State.programs)
        if (program != nullptr)
            program->Release();
    m_State = state;
    m_ChannelMask = 0;
    for (Program* program : m_State.programs)
        if (program != nullptr)
            m_ChannelMask |= program->GetChannelMask();
}

bool Pass::IsBlendSupported() const
{
    // The prefix is needed: inside the class the bare name would find this method, not the free
    // function.
    return !m_State.hasProgramErrors && Glazier::IsBlendSupported(m_State.blend, GetGraphicsCaps());
}

bool Pass::IsSupported(const PropertySheet* props)
{
    const DeviceCaps& caps = GetGraphicsCaps();
    if (m_Kind == kPassGrab)
        return caps.hasRenderToTexture;
    // Without fixed function a single program is not enough, as nothing would stand in for the
    // missing half.
    const bool hasBothPrograms =
        m_State.programs[kPassProgramVertex] != nullptr && m_State.programs[kPassProgramFragment] != nullptr;
    if (!caps.hasFixedFunction && !hasBothPrograms)
        return false;
    return IsBlendSupported() && EnsureCombiners(props);
}

bool Pass::EnsureCombiners(const PropertySheet* props)
{
    // Once made, the set is kept as long as the pass lives. Stages set later do not reach it, and
    // props counts only in the call that creates it.
    if (m_Combiners == nullptr)
        m_Combiners =
            GetGfxDevice().CreateTextureCombiners(static_cast<int>(m_Stages.size()), m_Stages.data(), props);
    return m_Combiners != nullptr;
}

const ChannelBindings* Pass::ApplyFixedFunctionState(const PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    const int fogMode = m_State.fogMode == -1 ? GetSceneFogMode() : m_State.fogMode;
    if (fogMode != 0)
        device.SetFogFromProperties(fogMode, m_State.fogStart, m_State.fogEnd, m_State.fogDensity, m_State.fogColor,
                                    props);
    else
        device.DisableFog();

    SubProgram* vertex = MatchingVariant(m_State.programs[kPassProgramVertex]);
    SubProgram* fragment = MatchingVariant(m_State.programs[kPassProgramFragment]);
    device.SetShaders(vertex, fragment, props);
    device.SetFixedFunctionLighting(m_State.lighting, m_State.separateSpecular, m_State.colorMaterial);
    // A vertex program can read the material too, so lighting being off is not enough to skip it.
    if (m_State.lighting || vertex != nullptr)
        device.SetMaterialFromProperties(m_State.ambient, m_State.diffuse, m_State.specular, m_State.emission,
                                         m_State.shininess, props);
    device.SetColorFromProperty(m_State.color, props);
    device.SetBlendStateWithAlphaRef(m_State.blendState, m_State.alphaRef, props);
    device.SetDepthState(m_State.depthState);
    device.SetRasterState(m_State.rasterState);
    return vertex != nullptr ? &vertex->GetChannels() : nullptr;
}

const ChannelBindings* Pass::Apply(const PropertySheet* props)
{
    if (m_Kind == kPassGrab)
    {
        ApplyGrabPass(m_GrabTextureName);
        return nullptr;
    }
    const ChannelBindings* vertexBindings = ApplyFixedFunctionState(props);
    // The programs are already set at this point, which the IsShaderActive test depends on:
    // combiners are sent just when no shader is active.
    GfxDevice& device = GetGfxDevice();
    // A pass built before the device existed makes its combiners here.
    if (!device.IsShaderActive() && EnsureCombiners(props))
        device.SetTextureCombiners(m_Combiners, props);
    return vertexBindings != nullptr ? vertexBindings : &m_Channels;
}

TexEnv& Pass::GetStageTexEnv(int stage, const PropertySheet* props) const
{
    // stage is not checked here and must be below the size of m_Stages.
    return Glazier::GetStageTexEnv(m_Stages[static_cast<std::size_t>(stage)], props);
}

void Pass::QueryStageTexGen(int stage, int& outDimension, int& outTexGen, const PropertySheet* props) const
{
    Glazier::QueryStageTexGen(m_Stages[static_cast<std::size_t>(stage)], outDimension, outTexGen, props);
}
} // namespace Glazier
