/*
 * Gives tests of rendering bindings a closed-off set of engine globals. SetUp swaps in a recording
 * device first, then the render manager, render settings and screen, so that the later ones are
 * created with that device current. TearDown runs the base clean-up while these are still
 * installed, then undoes the swaps and puts the device back last. Derived fixtures must finish
 * their own clean-up before calling this TearDown, and call this SetUp before using the managers.
 */
#pragma once

#include <string>

#include "External/glazier/Library/GlazierGlobals.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Misc/ScreenManager.h"
#include "tests/Runtime/Camera/ScopedQualitySettings.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/SavedGlobalManager.h"

// Binding tests of cameras and lights: a recording device, a fresh render manager whose window,
// like the screen, is 320 x 480, fresh render settings (no light registered)
// and fresh quality settings, each put back afterwards.
class RenderingBindingTest : public BindingTest
{
protected:
    static constexpr int kScreenWidth = 320;
    static constexpr int kScreenHeight = 480;

    void SetUp() override
    {
        BindingTest::SetUp();
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        m_RenderManager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, m_RenderManager);
        m_RenderManager->SetWindowRect(Rectf(0, 0, kScreenWidth, kScreenHeight));
        // Read before the new render settings are created and reset, so the value put back later
        // is the one from before the test.
        m_PreviousSceneFogMode = Glazier::GetSceneFogMode();
        m_RenderSettings = NewTestObject<RenderSettings>();
        m_RenderSettings->Reset();
        SetGlobalManager(kRenderSettingsSlot, m_RenderSettings);
        auto* screen = new ScreenManager;
        screen->SetScreenSize(kScreenWidth, kScreenHeight);
        // The fixture keeps no pointer to the screen manager; from here on it is reached through
        // the global, and ReleaseScreenManager ends its use.
        InstallScreenManager(screen);
    }
    void TearDown() override
    {
        BindingTest::TearDown();
        ReleaseScreenManager();
        // The former settings return to the slot before the test's own are destroyed, so the
        // global never refers to a destroyed object. The render manager below follows the same
        // order.
        m_PreviousRenderSettings.Restore();
        DestroySingleObject(m_RenderSettings);
        // Fog set from a script patches every shader compiled afterwards.
        Glazier::SetSceneFogMode(m_PreviousSceneFogMode);
        m_PreviousRenderManager.Restore();
        DestroySingleObject(m_RenderManager);
        // Restored last, so the managers above are destroyed while the device they were created
        // under is still the current one.
        SetGfxDevice(m_PreviousDevice);
    }

    static std::string Run(const char* caseClass, const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass(caseClass), method, arguments);
    }

    RenderManager* m_RenderManager = nullptr;
    RenderSettings* m_RenderSettings = nullptr;
    ScopedQualitySettings m_Quality;
    // As a member, the device outlives TearDown, which is what allows the global pointer to it to
    // be replaced so late.
    RecordingGfxDevice m_Device;

private:
    GfxDevice* m_PreviousDevice = nullptr;
    SavedGlobalManager m_PreviousRenderManager {kRenderManagerSlot};
    SavedGlobalManager m_PreviousRenderSettings {kRenderSettingsSlot};
    int m_PreviousSceneFogMode = 0;
};
