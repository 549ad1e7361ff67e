/*
 * Turns a texture's stored sampler settings into the values sent to the graphics device. Apply
 * passes the stored modes on and has EffectiveAnisoLevel fit the anisotropy to limits that are
 * shared by all textures.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct AnisoLimits
{
    int minimum = 1;
    int maximum = 16;
};

// The one process-wide pair of limits, created on first use.
AnisoLimits& Limits()
{
    static AnisoLimits limits;
    return limits;
}

constexpr const char* kSourceFile = "Runtime/Graphics/TextureSettings";
} // namespace

void TextureSettings::Reset()
{
    *this = TextureSettings();
}

void TextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

int TextureSettings::EffectiveAnisoLevel() const
{
    // Tested before the limits, so a raised minimum can't switch anisotropy on for a texture that
    // has it off. With a minimum of 4, level 0 gives 1 but level 1 gives 4.
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    const AnisoLimits& limits = Limits();
    if (m_Aniso < limits.minimum)
        return limits.minimum;
    return std::min(m_Aniso, limits.maximum);
}

void TextureSettings::Apply(int textureID, int dimension, bool hasMipMap, int colorSpace) const
{
    // Without a device (a tool making textures) the settings are only kept.
    if (!IsGfxDevice())
        return;
    GetGfxDevice().SetTextureParams(textureID, dimension, m_FilterMode, m_WrapMode, EffectiveAnisoLevel(), hasMipMap,
                                    colorSpace);
}

void TextureSettings::SetAnisotropyLimits(int minimum, int maximum)
{
    // The values are stored as given; the checks below only log.
    Limits() = {minimum, maximum};
    if (minimum <= 0)
        LogConsoleMessage("gUserMinAniso < 1", 0, kSourceFile, __LINE__, kLogError);
    if (maximum > 16)
        LogConsoleMessage("gUserMaxAniso > 16", 0, kSourceFile, __LINE__, kLogError);
}

void TextureSettings::GetAnisoLimits(int& outMinimum, int& outMaximum)
{
    outMinimum = Limits().minimum;
    outMaximum = Limits().maximum;
}
