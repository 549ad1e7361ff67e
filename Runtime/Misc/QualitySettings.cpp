/*
 * Keeps the graphics quality levels valid and puts the current one into force. Values reach their
 * users in three ways: ApplySettings pushes the texture and LOD values, anti-aliasing and vertical
 * sync are brought in by requesting the screen resolution again, and the rest are read from the
 * current level. Loaded data runs through CheckConsistency before GetCurrent is used, because that
 * accessor indexes the list unchecked. SetCurrentLevel and FinishLoad meet in the player
 * preferences, where one stores the chosen index and the other reads it back.
 */
#include "Runtime/Misc/QualitySettings.h"

#include <algorithm>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/LODGroupManagerHooks.h"
#include "Runtime/Misc/QualitySettingsHooks.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Utilities/PlayerPrefs.h"

namespace
{
// Shadow cascades and skin weights come in 1, 2 or 4.
int NormalizeOneTwoFour(int value)
{
    // Rounds down to a supported count, except that anything below 1 becomes 1: 3 gives 2 and 7
    // gives 4.
    if (value <= 1)
        return 1;
    return value < 4 ? 2 : 4;
}

// Rounds down to 0, 2, 4 or 8 samples; 1 counts as none, 3 gives 2 and 16 gives 8.
int SnapAntiAliasing(int samples)
{
    if (samples <= 1)
        return 0;
    if (samples < 4)
        return 2;
    return samples < 8 ? 4 : 8;
}

// The frame driver and the host read the current level through these.
class CurrentLevelHooks final : public QualitySettingsHooks
{
public:
    int GetVSyncCount() override
    {
        // Looked up on each call, so the hooks can be installed before the settings are loaded and
        // report 0 until then.
        const QualitySettings* settings = GetQualitySettings();
        return settings != nullptr ? settings->GetCurrent().vSyncCount : 0;
    }
    int GetAntiAliasing() override
    {
        const QualitySettings* settings = GetQualitySettings();
        return settings != nullptr ? settings->GetCurrent().antiAliasing : 0;
    }
};

CurrentLevelHooks gCurrentLevelHooks;

QualitySetting MakeLevel(const char* name, int pixelLights, int shadows, int shadowResolution, int cascades,
                         float shadowDistance, int blendWeights, int textureQuality, int aniso, int antiAliasing,
                         int vSync, bool soft, bool softVegetation, float lodBias)
{
    QualitySetting level;
    level.name = name;
    level.pixelLightCount = pixelLights;
    level.shadows = shadows;
    level.shadowResolution = shadowResolution;
    level.shadowProjection = 1;
    level.shadowCascades = cascades;
    level.shadowDistance = shadowDistance;
    level.blendWeights = blendWeights;
    level.textureQuality = textureQuality;
    level.anisotropicTextures = aniso;
    level.antiAliasing = antiAliasing;
    level.vSyncCount = vSync;
    level.softParticles = soft;
    level.softVegetation = softVegetation;
    level.lodBias = lodBias;
    level.maximumLODLevel = 0;
    return level;
}
} // namespace

void QualitySetting::Clamp()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = NormalizeOneTwoFour(shadowCascades);
    antiAliasing = SnapAntiAliasing(antiAliasing);
    shadowDistance = std::max(shadowDistance, 0.0f);
    blendWeights = NormalizeOneTwoFour(blendWeights);
    textureQuality = std::clamp(textureQuality, 0, 3);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 3);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    // Written as a negation so that a NaN bias also becomes 0.
    if (!(lodBias > 0.0f))
        lodBias = 0.0f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

void QualitySettings::InitializeClass()
{
    InstalledHooks<QualitySettingsHooks>::Install(&gCurrentLevelHooks);
}

void QualitySettings::CleanupClass()
{
    InstalledHooks<QualitySettingsHooks>::Install(nullptr);
}

// kGoodLevel is a position in this list, so adding a level before "Good" would shift it. As an
// example of the argument order, "Good" gets 2 pixel lights, 2 cascades, a shadow distance of 40,
// 2 blend weights, no anti-aliasing and a vSyncCount of 1.
std::vector<QualitySetting> QualitySettings::GetDefaultLevels()
{
    return {
        MakeLevel("Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f),
        MakeLevel("Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f),
        MakeLevel("Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, 0.7f),
        MakeLevel("Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f),
        MakeLevel("Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f),
        MakeLevel("Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f),
    };
}

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = GetDefaultLevels();
    m_CurrentQuality = kGoodLevel;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // The list is filled before the index is clamped, so afterwards m_CurrentQuality names an
    // existing level.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(GetDefaultLevels()[kGoodLevel]);
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    m_CurrentQuality = ClampIndex(m_CurrentQuality);
}

void QualitySettings::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // The index is clamped against the list, which must not be empty then.
    CheckConsistency();
    // Without a stored preference the loaded index is kept. The clamp is needed since the
    // preference may have been saved with a longer list of levels.
    m_CurrentQuality = ClampIndex(PlayerPrefs::GetInt(kPreferenceKey, m_CurrentQuality));
    ApplySettings(-1, false);
}

std::vector<std::string> QualitySettings::GetLevelNames() const
{
    std::vector<std::string> names;
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

int QualitySettings::ClampIndex(int index) const
{
    // The size becomes an int before the subtraction, so an empty list gives -1 and then an upper
    // bound of 0 instead of wrapping around. With six levels, 9 becomes 5 and -2 becomes 0.
    return std::clamp(index, 0, std::max(static_cast<int>(m_QualitySettings.size()) - 1, 0));
}

void QualitySettings::SetCurrentLevel(int index, bool applyExpensiveChanges)
{
    const int previous = m_CurrentQuality;
    m_CurrentQuality = ClampIndex(index);
    PlayerPrefs::TrySetInt(kPreferenceKey, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    const QualitySetting& level = GetCurrent();
    Texture::SetGlobalAnisoLimits(level.anisotropicTextures);
    Texture::SetMasterTextureLimit(level.textureQuality, true);
    LODGroupManagerHooks& lod = InstalledHooks<LODGroupManagerHooks>::Get();
    lod.SetLODBias(level.lodBias);
    int maximumLOD = level.maximumLODLevel;
    // While playing, m_StrippedMaximumLODLevel is a lower bound: a level value of 0 with a
    // stripped value of 2 sets 2.
    if (GetPlayingFlag())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    lod.SetMaximumLODLevel(maximumLOD);

    if (!applyExpensiveChanges || previousIndex < 0 || previousIndex >= static_cast<int>(m_QualitySettings.size()))
        return;
    const QualitySetting& previous = m_QualitySettings[previousIndex];
    // Selecting the level already in force compares it with itself, so no resolution is requested.
    if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
        ReapplyScreenResolution();
}

void QualitySettings::ReapplyScreenResolution()
{
    ScreenManager* screen = GetScreenManager();
    if (screen == nullptr)
        return;
    const Resolution current = screen->GetCurrentResolution();
    screen->RequestResolution(screen->GetWidth(), screen->GetHeight(), screen->GetIsFullScreen(),
                              current.refreshRate);
}

// The shadow setters only clamp and store; ApplySettings pushes no shadow values, so there is
// nothing to apply.
void QualitySettings::SetShadowProjection(int projection)
{
    Current().shadowProjection = std::clamp(projection, 0, 1);
}

void QualitySettings::SetShadowCascades(int cascades)
{
    Current().shadowCascades = NormalizeOneTwoFour(cascades);
}

void QualitySettings::SetShadowDistance(float distance)
{
    Current().shadowDistance = std::max(distance, 0.0f);
}

template <class T> bool QualitySettings::ChangeChecked(T QualitySetting::*field, T value)
{
    // Compares the raw request, before clamping. With anti-aliasing at 4, a request for 5 counts
    // as a change: it is stored, CheckConsistency snaps it back to 4, and true is returned.
    if (Current().*field == value)
        return false;
    Current().*field = value;
    CheckConsistency();
    return true;
}

void QualitySettings::SetBlendWeights(int weights)
{
    if (ChangeChecked(&QualitySetting::blendWeights, weights))
        ApplySettings(-1, false);
}

void QualitySettings::SetMaximumLODLevel(int level)
{
    if (ChangeChecked(&QualitySetting::maximumLODLevel, level))
        ApplySettings(-1, false);
}

void QualitySettings::SetLODBias(float bias)
{
    if (ChangeChecked(&QualitySetting::lodBias, bias))
        ApplySettings(-1, false);
}

// ApplySettings(-1, false) would not bring in anti-aliasing or vertical sync, so both setters
// request the resolution directly.
void QualitySettings::SetAntiAliasing(int samples)
{
    if (ChangeChecked(&QualitySetting::antiAliasing, samples))
        ReapplyScreenResolution();
}

void QualitySettings::SetVSyncCount(int count)
{
    if (ChangeChecked(&QualitySetting::vSyncCount, count))
        ReapplyScreenResolution();
}

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)
