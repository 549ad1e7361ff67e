/*
 * Turns parsed passes into runtime Pass objects. BuildPass first converts the render state, then
 * builds one Program for each filled slot out of its usable variants, and last hands state,
 * bindings, tags and texture stages to a new Pass. On the way it records on the owning SubShader
 * the property ids that the state and stages refer to. Grab passes take a shorter path with only a
 * name, tags and an optional texture name. Both builders return a raw pointer made with new.
 */
#include "External/glazier/Compiler/PassBuilder.h"

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace Glazier
{
namespace
{
constexpr int kMatrixColumns = 4;

void AddParameters(GpuProgramParameters& params, const std::vector<ParserValueParameter>& values,
                   const std::vector<ParserMatrixParameter>& matrices)
{
    for (const ParserValueParameter& value : values)
        params.AddVectorParam(value.name.c_str(), value.index, value.components);
    // AddMatrixParam takes the index before the name, the reverse of AddVectorParam. The column
    // count is fixed because a parsed matrix records only its rows.
    for (const ParserMatrixParameter& matrix : matrices)
        params.AddMatrixParam(matrix.index, matrix.name.c_str(), matrix.rows, kMatrixColumns);
    params.MakeParamsReady();
}

// A device program may already have recorded the inputs its attributes read
// (ES 2.0 GLSL binds each attribute it names): the parsed bindings go on top
// of those instead of erasing them.
void AddParsedBindings(ChannelBindings& channels, const ChannelBindings& parsed)
{
    // Unbound inputs are skipped, since binding them would overwrite what the device program
    // recorded for itself.
    for (int input = 0; input < kVertexInputCount; ++input)
        if (parsed.GetSourceForInput(input) != ChannelBindings::kUnbound)
            channels.Bind(parsed.GetSourceForInput(input), input);
    // With no parsed source at all, the vertex channel is still tied to the vertex input.
    if (parsed.GetSourceMask() == 0)
        channels.Bind(kShaderChannelVertex, kVertexInputVertex);
}

SubProgram* BuildSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors)
{
    SubProgram* variant = SubProgram::Create(parsed.source, errors);
    AddParsedBindings(variant->GetChannels(), parsed.bindings);
    GpuProgramParameters& params = variant->GetParams();
    AddParameters(params, parsed.values, parsed.matrices);
    // The check guards index 0. The buffer's values and matrices join the same parameter set as
    // the loose ones added above.
    if (!parsed.constantBuffers.empty())
        AddParameters(params, parsed.constantBuffers[0].values, parsed.constantBuffers[0].matrices);
    for (const ParserTextureParameter& texture : parsed.textures)
        params.AddTextureParam(texture.unit, texture.name.c_str(), texture.dimension);
    return variant;
}

void NoteUsed(SubShader& owner, const FloatValue& value)
{
    owner.AddUsedProperty(value.id);
}

// A colour can refer to a property as a whole through vectorId or separately in each component, so
// both kinds of id are recorded.
void NoteUsed(SubShader& owner, const ColorValue& value)
{
    owner.AddUsedProperty(value.vectorId);
    for (const FloatValue& component : value.components)
        NoteUsed(owner, component);
}

BlendDescription BlendOf(const ParserState& parsed)
{
    // The colour mask, alpha test and alpha-to-mask travel with the blend settings. An untouched
    // ParserState gives source 1, destination 0 and write mask 15.
    BlendDescription blend;
    blend.srcBlend = parsed.blendSrc;
    blend.dstBlend = parsed.blendDst;
    blend.srcBlendAlpha = parsed.blendSrcAlpha;
    blend.dstBlendAlpha = parsed.blendDstAlpha;
    blend.blendOp = parsed.blendOp;
    blend.blendOpAlpha = parsed.blendOpAlpha;
    blend.renderTargetWriteMask = static_cast<std::uint32_t>(parsed.colorMask);
    blend.alphaTest = parsed.alphaTest;
    blend.alphaToMask = parsed.alphaToMask ? 1 : 0;
    return blend;
}

// Passes built before the device exists get their state objects when the
// shaders are built again for it.
void CreateStateObjects(const ParserState& parsed, PassState& state)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Depth, cull and offset settings reach the pass only through these device objects; StateOf
    // copies none of them into PassState, unlike the blend description.
    DepthDescription depth;
    depth.depthWrite = parsed.zWrite ? 1 : 0;
    depth.depthFunc = parsed.zTest;
    RasterDescription raster;
    raster.cullMode = parsed.cull;
    raster.slopeScaledDepthBias = parsed.offsetFactor;
    raster.depthBias = parsed.offsetUnits;
    state.blendState = device.CreateBlendState(state.blend);
    state.depthState = device.CreateDepthState(depth);
    state.rasterState = device.CreateRasterState(raster);
}

PassState StateOf(const ParserState& parsed, SubShader& owner)
{
    PassState state;
    // Must come before CreateStateObjects, which makes the blend state object from state.blend.
    state.blend = BlendOf(parsed);
    CreateStateObjects(parsed, state);
    state.alphaRef = parsed.alphaRef;
    state.shininess = parsed.shininess;
    state.lighting = parsed.lighting;
    state.alphaToMask = parsed.alphaToMask;
    state.color = parsed.color;
    state.diffuse = parsed.diffuse;
    state.ambient = parsed.ambient;
    state.specular = parsed.specular;
    state.emission = parsed.emission;
    state.separateSpecular = parsed.separateSpecular;
    state.fogStart = parsed.fogStart;
    state.fogEnd = parsed.fogEnd;
    state.fogDensity = parsed.fogDensity;
    state.fogColor = parsed.fogColor;
    state.fogMode = parsed.fogMode;
    state.colorMaterial = parsed.colorMaterial;
    for (const FloatValue* value : {&state.alphaRef, &state.shininess, &state.fogStart, &state.fogEnd,
                                    &state.fogDensity})
        NoteUsed(owner, *value);
    for (const ColorValue* value : {&state.color, &state.diffuse, &state.ambient, &state.specular,
                                    &state.emission, &state.fogColor})
        NoteUsed(owner, *value);
    return state;
}
} // namespace

// The Program is constructed with the full variant count, but variants whose text cannot be used
// are left out: of 5 variants with 2 rejected, 3 are added. The caller has to check IsUsable, as
// the list may end up empty.
Program* BuildProgram(const ParserProgramList& variants, ShaderErrors& errors)
{
    auto* program = new Program(static_cast<int>(variants.size()));
    for (const ParserSubProgram& parsed : variants)
        if (CanUseProgramText(parsed.source))
            program->AddSubProgram(BuildSubProgram(parsed, errors), parsed.keywords);
    return program;
}

Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, SubShader& owner)
{
    PassState state = StateOf(parsed.state, owner);
    // The same index reads parsed.programs and writes state.programs, so the runtime slot numbers
    // have to agree with ParserProgramSlot, where vertex is 1 and the count is 3.
    for (int slot = kPassProgramVertex; slot < kPassProgramSlotCount; ++slot)
    {
        if (!parsed.programs[slot])
            continue;
        Program* program = BuildProgram(*parsed.programs[slot], errors);
        if (program->IsUsable())
            state.programs[slot] = program;
        else
        {
            // The slot stays unset and the flag records why. Releasing here gives up the program,
            // which nothing else holds.
            state.hasProgramErrors = true;
            program->Release();
        }
    }

    Pass* pass = new Pass(kPassNormal);
    pass->SetState(state);
    pass->GetChannels() = parsed.state.bindings;
    pass->SetTags(parsed.state.tags);
    pass->SetName(parsed.state.name);
    pass->SetStages(parsed.stages);
    for (const PassTextureStage& stage : parsed.stages)
    {
        owner.AddUsedProperty(stage.matrixId);
        // The constant colour's ids are recorded only when the stage has one.
        if (stage.hasConstantColor)
            NoteUsed(owner, stage.constantColor);
    }
    pass->ParseLightMode();
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->SetName(parsed.name);
    pass->SetTags(parsed.tags);
    // An unnamed grab leaves the texture name as the Pass constructor set it, instead of
    // registering an id for an empty name.
    if (!parsed.textureName.empty())
        pass->SetGrabTextureName(PropertyIdOf(parsed.textureName));
    pass->ParseLightMode();
    return pass;
}
} // namespace Glazier
