#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class ShaderErrors;

namespace Glazier
{
// One compiled keyword variant of a program.
class SubProgram
{
public:
    // The device makes its GPU program, parameters and bindings from source.
    static SubProgram* Create(const std::string& source, ShaderErrors& errors);
    ~SubProgram();

    std::vector<GpuProgramParameters>& GetParameterBlocks() { return m_Parameters; }
    GpuProgramParameters& GetParams(int fogVariant = 0) { return *m_FogParams[fogVariant]; }
    ChannelBindings& GetChannels() { return m_Channels; }
    const ChannelBindings& GetChannels() const { return m_Channels; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // Releases the GPU program; the device calls it when destroying the variant.
    void DestroyGpuProgram();
    // Four parameter blocks instead of one, one per fog variant.
    void UseFogVariantBlocks();

private:
    SubProgram();

    std::vector<GpuProgramParameters> m_Parameters;
    GpuProgramParameters* m_FogParams[4] = {};
    ChannelBindings m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
};

// A vertex or fragment program of a pass in all its keyword variants; the
// variant best matching the global keywords is chosen when the pass draws.
class Program : public ThreadSharedObject
{
public:
    explicit Program(int expectedVariants);
    ~Program() override;

    // Keeps variant when its GPU program works; destroys it otherwise.
    void AddSubProgram(SubProgram* variant, ShaderKeywordSet keywords);
    // The variant sharing most keywords with the global set, each keyword it
    // has beyond the set costing 16; the earlier wins ties. Null without variants.
    SubProgram* GetMatchingSubProgram();
    std::uint32_t GetChannelMask();

    bool HasVariants() const { return m_HasVariants; }
    bool HadErrors() const { return m_HadErrors; }
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    bool IsUsable() const { return m_HasVariants && !m_HadErrors; }
    int GetVariantCount() const { return static_cast<int>(m_Variants.size()); }
    SubProgram* GetVariant(int index) const { return m_Variants[static_cast<std::size_t>(index)]; }
    ShaderKeywordSet GetVariantKeywords(int index) const { return m_VariantKeywords[static_cast<std::size_t>(index)]; }
    int GetCachedVariantIndex() const { return m_CachedIndex; }

private:
    void UpdateUsesShadowKeywords();

    ShaderKeywordSet m_CachedKeywords;
    int m_CachedIndex = -1;
    bool m_HasVariants = false;
    bool m_HadErrors = false;
    bool m_UsesShadowKeywords = false;
    std::vector<SubProgram*> m_Variants;
    std::vector<ShaderKeywordSet> m_VariantKeywords;
};
} // namespace Glazier
