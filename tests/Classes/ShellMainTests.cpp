/*
 * Runs ShellMain and checks its exit status, the order of its console lines and the pixels it
 * presents. RunShellOnBundle queues its probes on the run loop before it calls ShellMain, and the
 * last probe stops the loop so that ShellMain can return. Expectations that fail in a child
 * process reach the parent only through the exit status, so the child turns HasFailure into 1.
 */
#include "Classes/main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "Classes/EAGLView.h"
#include "Classes/MainWindow.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

// The shell's program run whole: main on a bundle that the data-folder tool
// made, with the managed runtime and Mesa's GL, on a virtual clock. The
// managed runtime starts once a process, so each run has a child of its own.
namespace
{
// A bundle with the tool's data folder and the test bundle's assemblies.
void MakeBundle(const quorva::test::TemporaryDirectory& bundle)
{
    const std::string data = bundle.file("Data");
    // The single quotes keep a path with spaces in one piece. A failed ASSERT leaves only this
    // helper, not its caller; the recorded failure still makes the child exit with 1.
    ASSERT_EQ(std::system((std::string(QUORVA_MAKEDATAFOLDER) + " '" + data + "' > /dev/null 2>&1").c_str()), 0);
    std::filesystem::copy(std::string(QUORVA_MONO_TEST_BUNDLE) + "/Data/Managed", data + "/Managed",
                          std::filesystem::copy_options::recursive);
}

// The user's own services file stays unread.
void UseNoDeploymentSettings()
{
    foundation::DeploymentSettings::setCurrent(std::make_shared<foundation::DeploymentSettings>());
}

int RunShell(const char* glesVersion)
{
    // Writable arrays, since argv holds plain char pointers and string literals are const. The
    // count of 3 leaves out the closing null.
    char program[] = "quorva-shell";
    char option[] = "--gles";
    std::string version = glesVersion;
    char* argv[] = {program, option, version.data(), nullptr};
    return ShellMain(3, argv);
}

// Runs the shell on the bundle until a fifth of a second after the first
// level, then reads a frame cleared to red back from the GL view.
void RunShellOnBundle(const std::string& bundlePath, const char* glesVersion)
{
    UseNoDeploymentSettings();
    StopEngineForTests();
    foundation::Bundle::setMainBundlePath(bundlePath);
    auto clock = std::make_shared<foundation::VirtualClock>();
    foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
    // Both flags start at the value that fails the test, so a probe that never ran cannot pass for
    // a good result.
    bool loadedBeforeAFifth = true;
    bool presentedRed = false;
    // Just under the fifth of a second before which the first level must not be loaded; the probe
    // at 0.4 comes a fifth after that point.
    foundation::RunLoop::main().performAfterDelay(0.19, [&] { loadedBeforeAFifth = PlayerIsFirstLevelLoaded(); });
    foundation::RunLoop::main().performAfterDelay(0.4, [&] {
        const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        GetGfxDevice().Clear(kGfxClearColor, red, 1.0f, 0);
        PlayerPresentFrame();
        const EAGLLayer& layer = GetMainGLView()->eaglLayer();
        // The size is tested first, so an empty image gives false instead of a read past its end.
        presentedRed = layer.image.size() >= 4 && layer.image[0] == 255 && layer.image[1] == 0 && layer.image[2] == 0;
        foundation::RunLoop::main().stop();
    });

    // Both captures must be running before ShellMain is called, or its first lines would be
    // missed.
    foundation::LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunShell(glesVersion), 0);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(log.contains("-> registered mono modules 0x")) << log.text();
    const std::size_t launched = printed.find("-> applicationDidFinishLaunching()\n");
    const std::size_t monoPath = printed.find("Mono path[0] = '" + bundlePath + "/Data/Managed'\n");
    const std::size_t active = printed.find("-> applicationDidBecomeActive()\n");
    // The order checks below need all three lines to be present: npos is the largest size_t, so a
    // missing last line would still compare as later than the others.
    ASSERT_NE(launched, std::string::npos) << printed;
    ASSERT_NE(monoPath, std::string::npos) << printed;
    ASSERT_NE(active, std::string::npos) << printed;
    EXPECT_LT(launched, monoPath);
    EXPECT_LT(monoPath, active);
    EXPECT_FALSE(loadedBeforeAFifth);
    EXPECT_TRUE(PlayerIsFirstLevelLoaded());
    EXPECT_TRUE(GetGfxDevice().IsFrameTimingStarted());
    // The class of the device tells which GLES was really chosen: "2" must give a GfxDeviceGLES20
    // and version 2, "1" another class and version 1.
    const bool es2 = dynamic_cast<GfxDeviceGLES20*>(&GetGfxDevice()) != nullptr;
    EXPECT_EQ(es2, std::string(glesVersion) == "2");
    EXPECT_EQ(GetMainWindow().apiVersion, es2 ? 2 : 1);
    EXPECT_TRUE(presentedRed);
}
} // namespace

TEST(ShellMain, StartsTheEngineOnAMadeBundleWithTheChosenGLES)
{
    // In this style the child starts the test program afresh and runs only this test up to the
    // death statement, so it inherits no threads or engine state from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* version : {"2", "1"})
    {
        EXPECT_EXIT(
            {
                quorva::test::TemporaryDirectory bundle;
                MakeBundle(bundle);
                RunShellOnBundle(bundle.path(), version);
                std::exit(testing::Test::HasFailure() ? 1 : 0);
            },
            testing::ExitedWithCode(0), "")
            << "--gles " << version;
    }
}

TEST(ShellMain, ABundleWithoutDataEndsTheProcessWithTheRuntimesLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    quorva::test::TemporaryDirectory bundle;
    // The pattern is matched against the child's stderr alone, so stdout is first pointed there.
    // The child creates its own temporary directory, hence the open [^']* for the path. Nothing
    // follows RunShell in the block: the process has to end inside it with status 1, as returning
    // from the block counts as a failure.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            UseNoDeploymentSettings();
            StopEngineForTests();
            foundation::Bundle::setMainBundlePath(bundle.path());
            RunShell("2");
        },
        testing::ExitedWithCode(1), "-> applicationDidFinishLaunching\\(\\)\nMono path\\[0\\] = '[^']*/Data/Managed'\n"
                                    "(.*\n)?   mono intialization failed\n$");
}

TEST(ShellMain, AGLESVersionOtherThanOneOrTwoIsRefused)
{
    // This refusal comes back as a return value, so no child is needed. The comparison is exact,
    // so no other line may appear on stderr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunShell("3"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "--gles takes 1 (OpenGL ES 1.1) or 2 (OpenGL ES 2.0)\n");
}
