/*
 * Keeps GL's client vertex arrays in step with what a draw needs, skipping the enable call for
 * arrays that are already on. SetupClientArrays works out the wanted inputs, compares them with
 * the shared mask gEnabledArrays, switches what differs and points the arrays in use at their
 * streams. Units with generated texture coordinates are pointed last, so they override the
 * ordinary coordinates. DisableAllClientArrays brings GL and the mask back to a common empty
 * state, on which later comparisons depend.
 */
#include "Runtime/GfxDevice/opengles/GLESClientArrays.h"

#include <algorithm>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"

namespace
{
// The bits must match what is enabled in GL. Code that enables arrays without setting bits here
// has to finish with DisableAllClientArrays.
std::uint32_t gEnabledArrays = 0;

constexpr int kMaxUnits = 8;

std::uint32_t InputBit(int input)
{
    return 1u << input;
}

std::uint32_t UnitBit(int unit)
{
    // Unit 0 is input 5, so its bit is 1 << 5 = 32, and unit 2 gives 1 << 7 = 128.
    return InputBit(kVertexInputTexCoord0 + unit);
}

// Units 2-7 are only touched on devices that have them.
int ClientUnitCount()
{
    // Unit 0 is handled even when the capabilities report no units, and a report of 12 is cut to
    // 8.
    return std::clamp(GetGraphicsCaps().maxTexUnits, 1, kMaxUnits);
}

GLenum ArrayOfInput(int input)
{
    switch (input)
    {
    case kVertexInputVertex:
        return GL_VERTEX_ARRAY;
    case kVertexInputColor:
        return GL_COLOR_ARRAY;
    case kVertexInputNormal:
        return GL_NORMAL_ARRAY;
    default:
        return GL_TEXTURE_COORD_ARRAY;
    }
}

// Texture-coordinate arrays are chosen with the client unit first.
void SelectClientUnit(int input)
{
    // Texture-coordinate enables and pointers act on the selected client unit; the other arrays
    // exist once, so they need no selection.
    if (input >= kVertexInputTexCoord0)
        GLES1().ClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + input - kVertexInputTexCoord0));
}

void SetArrayEnabled(int input, bool enabled)
{
    SelectClientUnit(input);
    if (enabled)
        GLES1().EnableClientState(ArrayOfInput(input));
    else
        GLES1().DisableClientState(ArrayOfInput(input));
}

void PointArray(int input, int channel, const VertexStreamPointers& streams)
{
    GLESFunctions& gl = GLES1();
    const VertexChannelFormat format = GetVertexChannelFormat(channel);
    const GLint size = format.components;
    const GLenum type = format.unsignedBytes ? GL_UNSIGNED_BYTE : GL_FLOAT;
    const void* pointer = streams.channels[channel];
    switch (input)
    {
    case kVertexInputVertex:
        gl.VertexPointer(size, type, streams.stride, pointer);
        break;
    case kVertexInputColor:
        gl.ColorPointer(size, type, streams.stride, pointer);
        break;
    case kVertexInputNormal:
        gl.NormalPointer(type, streams.stride, pointer);
        break;
    default:
        SelectClientUnit(input);
        gl.TexCoordPointer(size, type, streams.stride, pointer);
        break;
    }
}

// The channel whose absence takes an input off, when that channel is left off.
int LeaveOffChannelOfInput(int input)
{
    switch (input)
    {
    case kVertexInputVertex:
        return kShaderChannelVertex;
    case kVertexInputNormal:
        return kShaderChannelNormal;
    case kVertexInputColor:
        return kShaderChannelColor;
    case kVertexInputTexCoord0:
        return kShaderChannelTexCoord0;
    case kVertexInputTexCoord0 + 1:
        return kShaderChannelTexCoord1;
    default:
        return -1;
    }
}

// Points the generating units at positions or normals in place of their own coordinates, so it has
// to run after the ordinary arrays are set. A unit that requires both ends up with normals,
// because SetupClientArrays feeds those second.
void FeedTexGenUnits(int channel, bool (GfxDevice::*required)(int) const, const VertexStreamPointers& streams,
                     std::uint32_t presentChannels)
{
    if ((presentChannels & ChannelBit(channel)) == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    for (int unit = 0; unit < ClientUnitCount(); ++unit)
    {
        if (!(device.*required)(unit))
            continue;
        const int input = kVertexInputTexCoord0 + unit;
        if ((gEnabledArrays & UnitBit(unit)) == 0)
            SetArrayEnabled(input, true);
        // Selected here as well because SetArrayEnabled, which also selects the unit, is skipped
        // when the array is already on.
        SelectClientUnit(input);
        GLES1().TexCoordPointer(3, GL_FLOAT, streams.stride, streams.channels[channel]);
        gEnabledArrays |= UnitBit(unit);
    }
}
} // namespace

std::uint32_t GetEnabledClientArrays()
{
    return gEnabledArrays;
}

void SetEnabledClientArrays(std::uint32_t mask)
{
    gEnabledArrays = mask;
}

void SetupClientArrays(const ChannelBindings& channels, const VertexStreamPointers& streams,
                       std::uint32_t channelsToLeaveOff)
{
    std::uint32_t wanted = channels.GetTargetMask();
    for (int input = kVertexInputVertex; input <= kVertexInputTexCoord0 + 1; ++input)
    {
        const int channel = LeaveOffChannelOfInput(input);
        if (channel >= 0 && (channelsToLeaveOff & ChannelBit(channel)) != 0)
            wanted &= ~InputBit(input);
    }
    const int lastInput = kVertexInputTexCoord0 + ClientUnitCount() - 1;
    for (int input = kVertexInputVertex; input <= lastInput; ++input)
    {
        // This input has no array of its own, while ArrayOfInput would treat it as texture
        // coordinates of whichever unit is selected.
        if (input == kVertexInputTexCoordAll)
            continue;
        const std::uint32_t bit = InputBit(input);
        const bool want = (wanted & bit) != 0;
        const int channel = channels.GetSourceForInput(input);
        // A source outside the shader channels has no entry in streams.channels, so its array is
        // switched off like an unwanted one.
        if (want && channel < kShaderChannelCount)
        {
            if ((gEnabledArrays & bit) == 0)
                SetArrayEnabled(input, true);
            PointArray(input, channel, streams);
            gEnabledArrays |= bit;
        }
        else if ((gEnabledArrays & bit) != 0)
        {
            SetArrayEnabled(input, false);
            gEnabledArrays &= ~bit;
        }
    }
    const std::uint32_t present = channels.GetSourceMask() & ~channelsToLeaveOff;
    GfxDevice& device = GetGfxDevice();
    if (device.IsPositionRequiredForTexGenAny())
        FeedTexGenUnits(kShaderChannelVertex, &GfxDevice::IsPositionRequiredForTexGen, streams, present);
    if (device.IsNormalRequiredForTexGenAny())
        FeedTexGenUnits(kShaderChannelNormal, &GfxDevice::IsNormalRequiredForTexGen, streams, present);
}

void DisableAllClientArrays()
{
    GLESFunctions& gl = GLES1();
    // The disables below act on the bound vertex-array object, so the default one is bound first.
    // They are sent without consulting the mask, because GLESImmediate enables arrays that it does
    // not record there.
    if (GetGraphicsCaps().hasVertexArrayObjects)
        gl.BindVertexArrayOES(0);
    gl.DisableClientState(GL_VERTEX_ARRAY);
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.DisableClientState(GL_NORMAL_ARRAY);
    // Counting down leaves client unit 0 selected.
    for (int unit = ClientUnitCount() - 1; unit >= 0; --unit)
    {
        gl.ClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    gEnabledArrays = 0;
}
