/*
 * Holds the keyword variants of a program and picks the one to draw with. SubProgram::Create has
 * the device build a variant, AddSubProgram takes ownership of it and keeps or destroys it, and
 * GetMatchingSubProgram scores the kept ones against the global keywords. m_Variants and
 * m_VariantKeywords run in parallel, so they must grow together for an index to fit both.
 */
#include "External/glazier/Library/Program.h"

#include <bit>

#include "Runtime/GfxDevice/GfxDevice.h"

namespace Glazier
{
namespace
{
// A keyword a variant needs but the global set lacks weighs this much against it.
constexpr int kMissingKeywordPenalty = 16;

void DestroyVariant(SubProgram* variant)
{
    if (IsGfxDevice())
        GetGfxDevice().DestroySubProgram(variant);
    else
        delete variant;
}

// With A and B enabled globally, a variant with A scores 1, one with A and C scores 1 - 16 = -15,
// and one without keywords scores 0.
int Score(ShaderKeywordSet global, ShaderKeywordSet variant)
{
    const int shared = std::popcount(global.GetBits() & variant.GetBits());
    const int extra = std::popcount(variant.GetBits() & ~global.GetBits());
    return shared - kMissingKeywordPenalty * extra;
}
} // namespace

SubProgram::SubProgram() : m_Parameters(1)
{
    // All fog variants share block 0 until UseFogVariantBlocks is called, so GetParams works for
    // each index from the start.
    for (GpuProgramParameters*& block : m_FogParams)
        block = &m_Parameters[0];
}

SubProgram::~SubProgram()
{
    DestroyGpuProgram();
}

SubProgram* SubProgram::Create(const std::string& source, ShaderErrors& errors)
{
    auto* variant = new SubProgram();
    if (IsGfxDevice())
        variant->m_GpuProgram = GetGfxDevice().CreateGpuProgram(variant, source, errors);
    return variant;
}

void SubProgram::DestroyGpuProgram()
{
    delete m_GpuProgram;
    m_GpuProgram = nullptr;
}

void SubProgram::UseFogVariantBlocks()
{
    // Growing the vector can move its blocks, so all four pointers are taken again; references
    // obtained earlier from GetParams may dangle.
    m_Parameters.resize(4);
    for (int i = 0; i < 4; ++i)
        m_FogParams[i] = &m_Parameters[static_cast<std::size_t>(i)];
}

Program::Program(int expectedVariants)
{
    m_Variants.reserve(static_cast<std::size_t>(expectedVariants > 0 ? expectedVariants : 0));
    m_VariantKeywords.reserve(m_Variants.capacity());
}

Program::~Program()
{
    for (SubProgram* variant : m_Variants)
        DestroyVariant(variant);
}

void Program::AddSubProgram(SubProgram* variant, ShaderKeywordSet keywords)
{
    if (variant == nullptr)
        return;
    // Set before the check, so a program whose variants all failed reports errors rather than
    // looking empty.
    m_HasVariants = true;
    const GpuProgram* gpuProgram = variant->GetGpuProgram();
    if (gpuProgram == nullptr || !gpuProgram->IsSupported())
    {
        m_HadErrors = true;
        DestroyVariant(variant);
        return;
    }
    m_Variants.push_back(variant);
    m_VariantKeywords.push_back(keywords);
}

SubProgram* Program::GetMatchingSubProgram()
{
    const ShaderKeywordSet global = GetGlobalShaderKeywords();
    if (m_CachedIndex >= 0 && m_CachedKeywords == global)
        return m_Variants[static_cast<std::size_t>(m_CachedIndex)];
    int best = -1;
    int bestScore = 0;
    for (std::size_t i = 0; i < m_VariantKeywords.size(); ++i)
    {
        const int score = Score(global, m_VariantKeywords[i]);
        // The first variant is taken even with a negative score, so null is returned only when
        // there are none.
        if (best == -1 || score > bestScore)
        {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    m_CachedKeywords = global;
    m_CachedIndex = best;
    return best >= 0 ? m_Variants[static_cast<std::size_t>(best)] : nullptr;
}

void Program::UpdateUsesShadowKeywords()
{
    ShaderKeywordSet shadows;
    for (const char* keyword : {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE"})
        shadows.Enable(GetOrCreateShaderKeyword(keyword));
    m_UsesShadowKeywords = false;
    for (ShaderKeywordSet keywords : m_VariantKeywords)
        m_UsesShadowKeywords = m_UsesShadowKeywords || (keywords.GetBits() & shadows.GetBits()) != 0;
}

// Also refreshes the shadow keyword flag, so UsesShadowKeywords reports false until this has run.
std::uint32_t Program::GetChannelMask()
{
    UpdateUsesShadowKeywords();
    std::uint32_t mask = 0;
    for (const SubProgram* variant : m_Variants)
        mask |= variant->GetChannels().GetTargetMask();
    return mask;
}
} // namespace Glazier
