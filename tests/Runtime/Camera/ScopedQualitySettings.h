#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/QualitySettings.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Fresh quality settings ("Good" in force) in their slot for one test.
class ScopedQualitySettings
{
public:
    ScopedQualitySettings() : m_Previous(GetGlobalManagerTable().managers[kQualitySettingsSlot])
    {
        settings = NewTestObject<QualitySettings>();
        settings->Reset();
        SetGlobalManager(kQualitySettingsSlot, settings);
    }
    ~ScopedQualitySettings()
    {
        SetGlobalManager(kQualitySettingsSlot, m_Previous);
        DestroySingleObject(settings);
    }
    ScopedQualitySettings(const ScopedQualitySettings&) = delete;
    ScopedQualitySettings& operator=(const ScopedQualitySettings&) = delete;

    QualitySettings* settings = nullptr;

private:
    Object* m_Previous;
};
