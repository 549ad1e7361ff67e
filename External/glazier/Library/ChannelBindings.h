#pragma once

#include <cstdint>

// Device vertex inputs a mesh channel can feed.
enum VertexInput
{
    kVertexInputNone = 0,
    kVertexInputVertex = 1,
    kVertexInputColor = 2,
    kVertexInputNormal = 3,
    // Stands for every texture unit in use; passes expand it.
    kVertexInputTexCoordAll = 4,
    kVertexInputTexCoord0 = 5,
    kVertexInputAttribute0 = 13,
    kVertexInputCount = 29
};

// Which mesh channel feeds which device vertex input.
class ChannelBindings
{
public:
    static constexpr std::uint8_t kUnbound = 255;

    ChannelBindings() { Reset(); }

    void Reset();
    void Bind(int channel, int input);
    void Unbind(int input);

    std::uint32_t GetTargetMask() const { return m_TargetMask; }
    std::uint32_t GetSourceMask() const { return m_SourceMask; }
    // kUnbound when nothing feeds the input.
    int GetSourceForInput(int input) const { return m_Sources[input]; }
    // True while every binding is the identity binding of its channel.
    bool IsDirect() const { return m_Direct; }

    // The channel of a name ("VERTEX", "NORMAL", "COLOR", "TEXCOORD",
    // "TEXCOORD1", "TANGENT", in any case); -1 when none.
    static int ParseChannelName(const char* name);
    // The input a channel feeds when bound directly.
    static int IdentityInputOfChannel(int channel);

    friend bool operator==(const ChannelBindings&, const ChannelBindings&) = default;

private:
    std::uint32_t m_TargetMask;
    std::uint32_t m_SourceMask;
    std::uint8_t m_Sources[kVertexInputCount];
    bool m_Direct;
};
