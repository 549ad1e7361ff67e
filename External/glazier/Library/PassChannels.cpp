/*
 * Decides which vertex inputs a pass needs and records the mesh channel that feeds each one in
 * m_Channels. ComputeChannels is the way in: a pass without bindings is filled by
 * BuildDefaultChannels, while one with bindings only has its all-units entry expanded or dropped.
 * The choice for a texture unit depends on the environment found for its property, so the result
 * reflects what is bound at the time of the call. The bindings stay in the pass, and a later call
 * starts from them.
 */
#include "External/glazier/Library/PropertyLookup.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/ShaderPass.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexChannels.h"

// How a pass's vertex inputs are fed from mesh channels when the pass leaves
// them to the defaults or binds "all texture units" at once.
namespace Glazier
{
namespace
{
// A texture unit reading property id: object-space texgen needs no channel,
// the normal-driven modes need normals, anything else the first UV set.
void BindForTextureUnit(ChannelBindings& channels, int unit, int id, const PropertySheet* props)
{
    // With no environment for id both come back as -1, and the unit is given the first UV set.
    int dimension = -1;
    int texGen = -1;
    LookupTexEnvModes(props, id, dimension, texGen);
    if (texGen == kTexGenObject)
        return;
    // Normals go to one input shared by the units, while UVs get an input per unit: unit 2 is fed
    // through kVertexInputTexCoord0 + 2.
    if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
        channels.Bind(kShaderChannelNormal, kVertexInputNormal);
    else
        channels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0 + unit);
}
} // namespace

void Pass::BuildDefaultChannels(const PropertySheet* props)
{
    m_Channels.Bind(kShaderChannelVertex, kVertexInputVertex);
    if (m_State.lighting)
        m_Channels.Bind(kShaderChannelNormal, kVertexInputNormal);
    if (m_State.colorMaterial != 0)
        m_Channels.Bind(kShaderChannelColor, kVertexInputColor);
    for (std::size_t unit = 0; unit < m_Stages.size(); ++unit)
        BindForTextureUnit(m_Channels, static_cast<int>(unit), m_Stages[unit].textureId, props);

    // Without a vertex program, the textures a fragment program samples need coordinates too.
    // Every variant is walked because the one to draw with is chosen later, by keyword.
    const Program* fragment = m_State.programs[kPassProgramFragment];
    if (fragment == nullptr || m_State.programs[kPassProgramVertex] != nullptr)
        return;
    for (int variant = 0; variant < fragment->GetVariantCount(); ++variant)
    {
        const auto& textures = fragment->GetVariant(variant)->GetParams().GetTextureParams();
        for (std::size_t unit = 0; unit < textures.size(); ++unit)
            BindForTextureUnit(m_Channels, static_cast<int>(unit), textures[unit].name, props);
    }
}

std::uint32_t Pass::ComputeChannels(const PropertySheet* props)
{
    if (m_Channels.GetSourceMask() == 0)
        BuildDefaultChannels(props);
    else if (m_State.programs[kPassProgramVertex] != nullptr)
        m_Channels.Unbind(kVertexInputTexCoordAll);
    else
    {
        // The shared source has to be read before the all-units entry is unbound below.
        const int allUnitsSource = m_Channels.GetSourceForInput(kVertexInputTexCoordAll);
        if (allUnitsSource != ChannelBindings::kUnbound)
            for (std::size_t unit = 0; unit < m_Stages.size(); ++unit)
            {
                // A unit takes the shared source only if props itself holds an environment for it
                // without texgen.
                const TexEnv* env = props != nullptr ? props->GetTexEnv(m_Stages[unit].textureId) : nullptr;
                if (env != nullptr && env->GetTexGenMode() == kTexGenNone)
                    m_Channels.Bind(allUnitsSource, kVertexInputTexCoord0 + static_cast<int>(unit));
            }
        m_Channels.Unbind(kVertexInputTexCoordAll);
        m_Channels.Bind(kShaderChannelVertex, kVertexInputVertex);
    }
    return m_ChannelMask | m_Channels.GetTargetMask();
}
} // namespace Glazier
