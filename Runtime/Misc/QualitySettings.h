#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The type tree marks every quality field with this flag, and soft vegetation with one more bit.
inline constexpr std::uint32_t kQualityFieldMetaFlag = 0x800;
inline constexpr std::uint32_t kQualitySoftVegetationMetaFlag = 0x801;

// One named quality level.
struct QualitySetting
{
    std::string name;
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 0.0f;
    int blendWeights = 1;
    // Mip levels skipped on upload: 0 full size, 1 half, 2 quarter, 3 eighth.
    int textureQuality = 0;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    // 0 no vertical sync; n: one frame every n screen refreshes.
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 1.0f;
    int maximumLODLevel = 0;

    static const char* GetTypeString() { return "QualitySetting"; }
    // The stored order differs from this one: vSyncCount follows the booleans.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Brings every field into its valid range.
    void Clamp();
};

// The graphics quality levels and the one in force. Consumers read the
// current level's fields whenever they need them; the texture and LOD
// values are pushed to their systems when the level is applied.
class QualitySettings : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 47;
    static constexpr const char* kClassName = "QualitySettings";
    static constexpr bool kIsAbstract = false;
    static constexpr const char* kPreferenceKey = "MirunGraphicsQuality";
    static constexpr int kGoodLevel = 3;

    QualitySettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    static void InitializeClass();
    static void CleanupClass();

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // The six built-in levels, "Good" in force.
    void Reset() override;
    // An empty list gets a copy of "Good"; every value and the current index are clamped.
    void CheckConsistency() override;
    // The stored preference wins over the built data.
    void FinishLoad(int awakeMode) override;

    static std::vector<QualitySetting> GetDefaultLevels();

    int GetCurrentIndex() const { return m_CurrentQuality; }
    const QualitySetting& GetCurrent() const { return m_QualitySettings[m_CurrentQuality]; }
    std::vector<std::string> GetLevelNames() const;
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }

    // Out-of-range indices select the nearest end; the choice is kept in the
    // preferences and the level applied even when it did not change.
    void SetCurrentLevel(int index, bool applyExpensiveChanges);
    // previousIndex -1: no previous level. Expensive changes (a new surface
    // for anti-aliasing or vsync) are made only with the flag set.
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);
    // Asks the screen manager for its current resolution again, so the
    // surfaces are made anew with the current anti-aliasing and vsync.
    void ReapplyScreenResolution();

    void SetPixelLightCount(int count) { Current().pixelLightCount = count; }
    void SetSoftVegetation(bool enabled) { Current().softVegetation = enabled; }
    void SetShadowProjection(int projection);
    void SetShadowCascades(int cascades);
    void SetShadowDistance(float distance);
    void SetBlendWeights(int weights);
    void SetMaximumLODLevel(int level);
    void SetLODBias(float bias);
    void SetAntiAliasing(int samples);
    void SetVSyncCount(int count);

private:
    QualitySetting& Current() { return m_QualitySettings[m_CurrentQuality]; }
    // A change to a field that is clamped and then acted upon.
    template <class T> bool ChangeChecked(T QualitySetting::*field, T value);
    int ClampIndex(int index) const;

    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    int m_CurrentQuality = 0;
};

template <class TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kQualityFieldMetaFlag);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kQualityFieldMetaFlag);
    transfer.Transfer(shadows, "shadows", kQualityFieldMetaFlag);
    transfer.Transfer(shadowResolution, "shadowResolution", kQualityFieldMetaFlag);
    transfer.Transfer(shadowProjection, "shadowProjection", kQualityFieldMetaFlag);
    transfer.Transfer(shadowCascades, "shadowCascades", kQualityFieldMetaFlag);
    transfer.Transfer(shadowDistance, "shadowDistance", kQualityFieldMetaFlag);
    transfer.Transfer(blendWeights, "blendWeights", kQualityFieldMetaFlag);
    transfer.Transfer(textureQuality, "textureQuality", kQualityFieldMetaFlag);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kQualityFieldMetaFlag);
    transfer.Transfer(antiAliasing, "antiAliasing", kQualityFieldMetaFlag);
    transfer.Transfer(softParticles, "softParticles", kQualityFieldMetaFlag);
    transfer.Transfer(softVegetation, "softVegetation", kQualitySoftVegetationMetaFlag);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kQualityFieldMetaFlag);
    transfer.Transfer(lodBias, "lodBias", kQualityFieldMetaFlag);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kQualityFieldMetaFlag);
    transfer.Align();
}

template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kQualityFieldMetaFlag);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kQualityFieldMetaFlag);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

// Null until start-up has loaded the global managers. Inline: scripts read
// the current level's fields every frame.
inline QualitySettings* GetQualitySettings()
{
    return static_cast<QualitySettings*>(GetGlobalManagerTable().managers[kQualitySettingsSlot]);
}
