/*
 * Records which mesh channel feeds each device vertex input, with bit masks beside the table. One
 * channel may feed several inputs, but an input holds one channel, so a later Bind replaces the
 * earlier source. Bind clears the direct flag when a binding leaves the identity table, and Unbind
 * works the flag out anew from what remains.
 */
#include "External/glazier/Library/ChannelBindings.h"

#include <string>

#include "External/glazier/Library/GlazierStrings.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
const char* const kChannelNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
// Indexed by channel, in the order of kChannelNames: NORMAL is channel 1 but feeds input 3, and
// TANGENT feeds input 7, the third texture coordinate.
constexpr int kIdentityInputs[kShaderChannelCount] = {kVertexInputVertex, kVertexInputNormal, kVertexInputColor,
                                                      kVertexInputTexCoord0, kVertexInputTexCoord0 + 1,
                                                      kVertexInputTexCoord0 + 2};
} // namespace

void ChannelBindings::Reset()
{
    m_TargetMask = 0;
    m_SourceMask = 0;
    for (std::uint8_t& source : m_Sources)
        source = kUnbound;
    m_Direct = true;
}

void ChannelBindings::Bind(int channel, int input)
{
    if (channel < 0 || channel >= kShaderChannelCount || input < 0 || input >= kVertexInputCount)
        return;
    m_Sources[input] = static_cast<std::uint8_t>(channel);
    m_SourceMask |= 1u << channel;
    m_TargetMask |= 1u << input;
    if (m_Direct)
        m_Direct = kIdentityInputs[channel] == input;
}

void ChannelBindings::Unbind(int input)
{
    if (input < 0 || input >= kVertexInputCount)
        return;
    m_TargetMask &= ~(1u << input);
    m_Sources[input] = kUnbound;
    // Removing the binding that broke the identity can make the rest direct again, so the
    // remaining inputs are scanned up to the first mismatch. With nothing bound the flag ends
    // true.
    m_Direct = true;
    for (int i = 0; i < kVertexInputCount && m_Direct; ++i)
        if (m_Sources[i] != kUnbound)
            m_Direct = kIdentityInputs[m_Sources[i]] == i;
}

int ChannelBindings::ParseChannelName(const char* name)
{
    const std::string upper = Glazier::UpperCased(name);
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (upper == kChannelNames[channel])
            return channel;
    return -1;
}

int ChannelBindings::IdentityInputOfChannel(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kIdentityInputs[channel] : -1;
}
