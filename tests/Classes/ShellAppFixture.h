/*
 * Gives shell tests an app delegate, a main run loop on a virtual clock, and engine steps that
 * only print their names. SetUp puts these into process-wide singletons and sets the delegate
 * last; TearDown detaches the delegate first and then clears or restores the singletons, ending
 * with the run loop. State that outlives one test sits in those singletons, so whatever a test
 * changes there has to be undone in TearDown or reset in SetUp.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppController.h"
#include "Classes/InputLayerCalls.h"
#include "Classes/PushAnalyticsClient.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/location/Accelerometer.h"
#include "Frameworks/media/AudioSession.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ViewController.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "app/host/AppController.h"
#include "app/host/OverlayView.h"

// The app delegate on a virtual clock, with the engine's start-up steps
// printed in line with the shell's console output so the order of both shows.
namespace shelltest
{
using foundation::Dictionary;
using foundation::Value;

inline void Print(const std::string& step)
{
    // Flushed at once, so that the line reaches a captured or piped stdout before anything that is
    // written there by another route.
    std::printf("[%s]\n", step.c_str());
    std::fflush(stdout);
}

inline PlayerEngineSteps PrintingSteps()
{
    PlayerEngineSteps steps;
    // The at(0) throws on an empty list, so a start without a path fails loudly instead of
    // printing a blank one.
    steps.initializeScriptingRuntime = [](const std::vector<std::string>& paths, const std::string&) {
        Print("mono " + paths.at(0));
        return 1;
    };
    steps.initEngineNoGraphics = [](const std::string&, const std::string&) {
        Print("engine");
        return true;
    };
    // The graphics start asks the shell for its window and context, as the
    // device set-up does.
    steps.initializeGfxDevice = [] {
        // All four values start at null or zero, so a hook that leaves them alone shows up as 0x0,
        // while a 320 by 480 window prints "window and context 320x480". The line is printed on
        // failure too; only the returned value tells the two apart.
        void* window = nullptr;
        int width = 0;
        int height = 0;
        int apiVersion = 0;
        const bool made =
            InstalledHooks<AppShellHooks>::Get().CreateWindowAndContext(window, width, height, apiVersion);
        Print("window and context " + std::to_string(width) + "x" + std::to_string(height));
        return made;
    };
    steps.initEngineGraphics = [] {
        Print("graphics");
        return true;
    };
    steps.resetDeviceInput = [] { Print("device input"); };
    steps.loadFirstLevel = [] { Print("first level"); };
    return steps;
}

// The screens' overlay as the shell sees it: a controller that is the app's overlay.
class TestOverlay final : public ui::ViewController, public quorva::OverlayView
{
public:
    explicit TestOverlay(std::string nib) : ui::ViewController(std::move(nib)) {}
    // The animation calls do nothing, so the overlay keeps no record of them.
    void setAnimation(std::shared_ptr<quorva::RobotAnimation>) override {}
    void startAnimation() override {}
    void stopAnimation() override {}
};

class ShellAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setMain hands back the loop it replaces; it is kept here because TearDown has to put
        // that same loop back.
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
        ResetPlayerEntryPoints(PrintingSteps());
        ui::Application::shared().reset();
        ui::Device::currentDevice().endGeneratingDeviceOrientationNotifications();
        media::AudioSession::sharedInstance().reset();
        PushAnalyticsClient::shared().reset();
        StoreRatingPrompt::shared().reset();
        // A new settings object for each test, so values that one test adds do not carry over to
        // the next.
        auto settings = std::make_shared<foundation::DeploymentSettings>();
        settings->setValue("pushNotifications", "appid", "quorva-app");
        settings->setValue("pushNotifications", "key", "secret");
        foundation::DeploymentSettings::setCurrent(settings);
        quorva::AppController::shared().setOverlayMaker(
            [](const std::string& nib) { return std::make_shared<TestOverlay>(nib); });
        SetAppPaused(false);
        GetInputLayerCalls() = InputLayerCalls();
        // Set only after the resets above, because the reset of Application would otherwise come
        // after the delegate was in place.
        ui::Application::shared().setDelegate(app);
    }
    void TearDown() override
    {
        // Detached first, so the application no longer refers to the delegate when the fixture
        // gives up its own pointer on the next line.
        ui::Application::shared().setDelegate(nullptr);
        app.reset();
        NotificationServicesImpl::ClearRemoteNotifications();
        NotificationServicesImpl::ClearLocalNotifications();
        quorva::AppController::shared().setOverlayMaker(nullptr);
        quorva::AppController::shared().setPauseHook(nullptr);
        quorva::AppController::shared().setTheModel(nullptr);
        quorva::AppController::shared().setCurrentLocation(std::nullopt);
        foundation::DeploymentSettings::setCurrent(nullptr);
        GetSystemVersionFlags() = SystemVersionFlags();
        GetInputLayerCalls() = InputLayerCalls();
        location::Accelerometer::shared().setDelegate(nullptr);
        ui::Device::setCurrent(ui::DeviceFacts::phone());
        ui::Application::shared().reset();
        foundation::Bundle::setMainBundlePath(foundation::Bundle::defaultMainBundlePath());
        ResetPlayerEntryPoints();
        foundation::RunLoop::setMain(previousLoop);
    }

    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> previousLoop;
    // Built together with the fixture, which is before SetUp runs: the constructor of
    // AppController sees the earlier run loop and settings, not the ones that SetUp puts in.
    std::shared_ptr<AppController> app = std::make_shared<AppController>();
};
} // namespace shelltest
