#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/LightModes.h"
#include "External/glazier/Library/PassState.h"
#include "External/glazier/Library/PassTextureStage.h"

struct TextureCombinerSet;

namespace Glazier
{
class PropertySheet;
class TexEnv;

enum PassKind
{
    kPassNormal = 0,
    kPassGrab = 2
};

// One pass of a subshader. Passes are shared between shaders (fallbacks and
// UsePass copy them), so they are reference counted on the main thread and
// start with one reference.
class Pass
{
public:
    explicit Pass(PassKind kind) : m_Kind(kind) {}
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    // Destroys the pass with its last reference.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    PassKind GetKind() const { return m_Kind; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const TagMap& GetTags() const { return m_Tags; }
    void SetTags(const TagMap& tags) { m_Tags = tags; }
    // -1 when the pass has no such tag.
    int GetTag(int tagName) const;
    bool GetLighting() const { return m_State.lighting; }

    // Takes over the program references of state.
    void SetState(const PassState& state);
    const PassState& GetState() const { return m_State; }
    ChannelBindings& GetChannels() { return m_Channels; }
    const ChannelBindings& GetChannels() const { return m_Channels; }
    std::uint32_t GetChannelMask() const { return m_ChannelMask; }
    void SetStages(const std::vector<PassTextureStage>& stages) { m_Stages = stages; }
    const std::vector<PassTextureStage>& GetStages() const { return m_Stages; }

    // Grab passes: the property the screen copy is set as; -1 for the default
    // "_GrabTexture".
    int GetGrabTextureName() const { return m_GrabTextureName; }
    void SetGrabTextureName(int id) { m_GrabTextureName = id; }

    // Reads the LightMode and RequireOptions tags into the light-mode word.
    void ParseLightMode() { m_LightModeWord = ParseLightModeWord(m_Tags, m_State.lighting); }
    LightMode GetLightMode() const { return LightModeOfWord(m_LightModeWord); }
    std::uint32_t GetLightModeWord() const { return m_LightModeWord; }

    // Whether the device can draw the pass with props; the first test of a
    // fixed-function pass makes its texture combiners.
    bool IsSupported(const PropertySheet* props);
    bool IsBlendSupported() const;
    // Sets the pass up on the device; the bindings to draw with, or null.
    const ChannelBindings* Apply(const PropertySheet* props);
    // Fog, programs, lighting, material, colour, blend, depth and raster
    // state; the vertex variant's bindings, or null without one.
    const ChannelBindings* ApplyFixedFunctionState(const PropertySheet* props);
    // Completes the bindings for props; the vertex inputs the pass needs.
    std::uint32_t ComputeChannels(const PropertySheet* props);

    TexEnv& GetStageTexEnv(int stage, const PropertySheet* props) const;
    void QueryStageTexGen(int stage, int& outDimension, int& outTexGen, const PropertySheet* props) const;

private:
    ~Pass();
    void BuildDefaultChannels(const PropertySheet* props);
    // Asks the device for the combiners once; false when it cannot draw them.
    bool EnsureCombiners(const PropertySheet* props);

    int m_RefCount = 1;
    PassState m_State;
    ChannelBindings m_Channels;
    std::uint32_t m_ChannelMask = 0;
    PassKind m_Kind;
    std::string m_Name;
    std::vector<PassTextureStage> m_Stages;
    TextureCombinerSet* m_Combiners = nullptr;
    std::uint32_t m_LightModeWord = 0;
    TagMap m_Tags;
    int m_GrabTextureName = -1;
};
} // namespace Glazier
