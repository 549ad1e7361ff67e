#include "Classes/HostedShell.h"

#include <cstdio>
#include <filesystem>
#include <future>
#include <istream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "Classes/FrameWriter.h"
#include "Classes/MainWindow.h"
#include "Classes/main.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/ApplicationDelegate.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/host/HostOptions.h"
#include "app/host/HostProgram.h"
#include "app/host/ScreenHost.h"
#include "app/screens/OverlayMaker.h"

namespace
{
// Standard input is read here, off the main thread, so frames go on while
// nothing is typed; each line waits for the step of the line before it.
void ReadLinesIntoMainLoop(std::istream& input, bool interactive, quorva::ScreenHost& host)
{
    foundation::RunLoop& loop = foundation::RunLoop::main();
    quorva::forEachInputLine(input, interactive, [&loop, &host](const std::string& line) {
        std::promise<void> handled;
        std::future<void> done = handled.get_future();
        loop.performAfterDelay(0, [&host, &line, &handled] {
            host.handleLine(line);
            handled.set_value();
        });
        done.wait();
    });
    loop.post([&loop] {
        if (ui::ApplicationDelegate* app = ui::Application::shared().delegate())
            app->applicationWillTerminate();
        loop.stop();
    });
}
} // namespace

int RunHostedShell(const quorva::HostOptions& options, int argc, char** argv)
{
    if (options.virtualTime)
        foundation::RunLoop::setMain(foundation::RunLoop::create(std::make_shared<foundation::VirtualClock>()));
    // The engine reads its data by whole paths.
    std::error_code failure;
    const std::filesystem::path bundle = std::filesystem::absolute(*options.bundlePath, failure);
    foundation::Bundle::setMainBundlePath(failure ? *options.bundlePath : bundle.lexically_normal().string());

    quorva::ScreenHost host(stdout, options.screensPath.value_or(""));
    std::string error;
    bool interactive = false;
    std::unique_ptr<std::istream> input;
    if (!quorva::prepareScreenHost(host, options, error) || !(input = quorva::openInput(options, interactive, error)) ||
        (options.framesPath && !StartFrameWriter(*options.framesPath, options.frameEvery, error)))
    {
        std::fprintf(stderr, "quorva: %s\n", error.c_str());
        return 1;
    }
    // The launch makes the overlay as it makes the GL view it lies on.
    quorva::installOverlayMaker();
    quorva::keepObjectMessagesSunk(true);

    // The host's steps run the loop themselves until they settle: each is a
    // timer of its own, since posted work taken in one batch with a step
    // (a reply relayed from a worker) would wait until the step ended.
    std::thread reader;
    foundation::RunLoop::main().performAfterDelay(0, [&] {
        foundation::RunLoop::main().runUntil(&PlayerIsFirstLevelLoaded);
        host.start(GetMainWindow().window);
        reader = std::thread([&] { ReadLinesIntoMainLoop(*input, interactive, host); });
    });
    const int status = ShellMain(argc, argv);
    if (reader.joinable())
        reader.join();
    // The device goes while its context and the engine's allocator are still
    // there, then the delegate takes the window and the context with it.
    DestroyGfxDevice();
    ui::Application::shared().setDelegate(nullptr);
    StopFrameWriter();
    quorva::keepObjectMessagesSunk(false);
    return status;
}
