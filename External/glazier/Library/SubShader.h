#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "External/glazier/Library/LightModes.h"

namespace Glazier
{
class Pass;
class PropertySheet;

// An alternative implementation of a shader: its passes and what they need.
class SubShader
{
public:
    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // Takes over the caller's reference.
    void AddPass(Pass* pass);
    // Shares pass (one more reference) ahead of the others.
    void InsertPassFirst(Pass* pass);
    // Shares every pass named name with target.
    void CopyNamedPasses(const std::string& name, SubShader& target) const;
    const std::vector<Pass*>& GetPasses() const { return m_Passes; }
    int GetValidPassCount() const { return m_ValidPassCount; }

    const TagMap& GetTags() const { return m_Tags; }
    void SetTags(const TagMap& tags) { m_Tags = tags; }
    // -1 when the subshader has no such tag.
    int GetTag(int tagName) const;
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }

    // The property ids the passes read, each once; -1 is never kept.
    void AddUsedProperty(int id);
    const std::vector<int>& GetUsedProperties() const { return m_UsedProperties; }

    // From the light modes of the passes.
    void ComputePathFlags();
    int GetPathMask() const { return m_Paths.mask; }
    bool HasForwardAdd() const { return m_Paths.hasForwardAdd; }
    bool ForwardAddUsesShadows() const { return m_ForwardAddUsesShadows; }

    // Drops the passes the device cannot draw with props; false when the
    // subshader cannot serve at all. Unsupported shadow passes stay but are
    // not counted as drawable.
    bool Validate(const PropertySheet* props);
    // Set by Validate when only shadow passes survived a device without
    // fixed-function passes.
    bool HasOnlyShadowPasses() const { return m_OnlyShadowPasses; }
    // The union of the vertex inputs the passes need with props.
    void ComputeChannelMask(const PropertySheet* props);
    std::uint32_t GetChannelMask() const { return m_ChannelMask; }

    // A subshader sharing these passes, with the tags, channel mask and LOD;
    // the path flags are worked out again by the shader that takes the copy.
    std::unique_ptr<SubShader> Clone() const;

private:
    void RemovePass(std::size_t index);
    bool IsShadowPass(const Pass& pass) const;

    std::vector<Pass*> m_Passes;
    int m_ValidPassCount = 0;
    TagMap m_Tags;
    std::uint32_t m_ChannelMask = 0;
    std::vector<int> m_UsedProperties;
    int m_LOD = 0;
    SubShaderPaths m_Paths;
    bool m_ForwardAddUsesShadows = false;
    bool m_OnlyShadowPasses = false;
};
} // namespace Glazier
