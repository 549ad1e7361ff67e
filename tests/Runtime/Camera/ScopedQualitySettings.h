/*
 * Puts freshly reset quality settings into the global manager slot for the lifetime of the object,
 * then restores the earlier manager before destroying its own.
 */
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/QualitySettings.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/SavedGlobalManager.h"

// Fresh quality settings ("Good" in force) in their slot for one test.
class ScopedQualitySettings
{
public:
    ScopedQualitySettings()
    {
        settings = NewTestObject<QualitySettings>();
        settings->Reset();
        SetGlobalManager(kQualitySettingsSlot, settings);
    }
    ~ScopedQualitySettings()
    {
        m_Previous.Restore();
        DestroySingleObject(settings);
    }
    ScopedQualitySettings(const ScopedQualitySettings&) = delete;
    ScopedQualitySettings& operator=(const ScopedQualitySettings&) = delete;

    QualitySettings* settings = nullptr;

private:
    // Initialised before the constructor body runs, so it sees the slot as it was before the new
    // settings go in.
    SavedGlobalManager m_Previous {kQualitySettingsSlot};
};
