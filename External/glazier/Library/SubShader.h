#pragma once

#include <memory>
#include <vector>

#include "External/glazier/Library/LightModes.h"

namespace Glazier
{
class Pass;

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
    const std::vector<Pass*>& GetPasses() const { return m_Passes; }
    int GetValidPassCount() const { return m_ValidPassCount; }

    const TagMap& GetTags() const { return m_Tags; }
    void SetTags(const TagMap& tags) { m_Tags = tags; }
    // -1 when the subshader has no such tag.
    int GetTag(int tagName) const;
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }

    // From the light modes of the passes.
    void ComputePathFlags();
    int GetPathMask() const { return m_Paths.mask; }
    bool HasForwardAdd() const { return m_Paths.hasForwardAdd; }

    // A subshader sharing these passes, with the tags and LOD; the path
    // flags are worked out again by the shader that takes the copy.
    std::unique_ptr<SubShader> Clone() const;

private:
    std::vector<Pass*> m_Passes;
    int m_ValidPassCount = 0;
    TagMap m_Tags;
    int m_LOD = 0;
    SubShaderPaths m_Paths;
};
} // namespace Glazier
