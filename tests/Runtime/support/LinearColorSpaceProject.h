#pragma once

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Misc/GfxDeviceHooks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/SavedGlobalManager.h"
#include "tests/Runtime/support/ScopedHooks.h"

// A project in linear colour space on a device that reads and writes sRGB,
// while this lives: as the engine sees it and as scripts read it through
// the quality settings. What was there before is put back.
class LinearColorSpaceProject
{
public:
    LinearColorSpaceProject()
        : m_Hooks(&m_SRGBDevice), m_PreviousSettings(kPlayerSettingsSlot), m_PreviousSpace(GetActiveColorSpace())
    {
        m_Settings = NewTestObject<PlayerSettings>();
        m_Settings->SetActiveColorSpace(kLinearColorSpace);
        SetGlobalManager(kPlayerSettingsSlot, m_Settings);
        SetActiveColorSpace(kLinearColorSpace);
    }
    ~LinearColorSpaceProject()
    {
        SetActiveColorSpace(m_PreviousSpace);
        m_PreviousSettings.Restore();
        DestroySingleObject(m_Settings);
    }
    LinearColorSpaceProject(const LinearColorSpaceProject&) = delete;
    LinearColorSpaceProject& operator=(const LinearColorSpaceProject&) = delete;

private:
    struct SRGBDeviceHooks final : GfxDeviceHooks
    {
        bool HasSRGBReadWrite() override { return true; }
    };
    SRGBDeviceHooks m_SRGBDevice;
    ScopedHooks<GfxDeviceHooks> m_Hooks;
    SavedGlobalManager m_PreviousSettings;
    int m_PreviousSpace;
    PlayerSettings* m_Settings = nullptr;
};
