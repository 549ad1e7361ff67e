#include "External/glazier/Library/SubShader.h"

#include "External/glazier/Library/ShaderPass.h"

namespace Glazier
{
SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::AddPass(Pass* pass)
{
    m_Passes.push_back(pass);
    ++m_ValidPassCount;
}

int SubShader::GetTag(int tagName) const
{
    const auto found = m_Tags.find(tagName);
    return found == m_Tags.end() ? -1 : found->second;
}

void SubShader::ComputePathFlags()
{
    std::vector<LightMode> modes;
    modes.reserve(m_Passes.size());
    for (const Pass* pass : m_Passes)
        modes.push_back(pass->GetLightMode());
    m_Paths = Glazier::ComputePathFlags(modes);
}

std::unique_ptr<SubShader> SubShader::Clone() const
{
    auto clone = std::make_unique<SubShader>();
    for (Pass* pass : m_Passes)
    {
        pass->Retain();
        clone->AddPass(pass);
    }
    clone->m_Tags = m_Tags;
    clone->m_LOD = m_LOD;
    return clone;
}
} // namespace Glazier
