#include "Classes/HostedShell.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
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
#include "Runtime/Utilities/Console.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/host/HostOptions.h"
#include "app/host/HostProgram.h"
#include "app/host/ScreenHost.h"
#include "app/screens/OverlayMaker.h"

namespace
{
// Lines handed from the reader thread to the main thread one at a time: the
// next is read only once the step of the one before has ended.
class LineHandOver
{
public:
    // Reader thread. Wakes the main loop, then waits for the line's step.
    void hand(const std::string& line)
    {
        std::unique_lock lock(m_Mutex);
        m_Line = line;
        foundation::RunLoop::postToMain([] {});
        m_Taken.wait(lock, [this] { return !m_Line && !m_Stepping; });
    }
    // Reader thread: no more lines.
    void end()
    {
        std::lock_guard lock(m_Mutex);
        m_Ended = true;
        foundation::RunLoop::postToMain([] {});
    }
    // Main thread: runs the loop, frames included, until a line or the end
    // comes; nothing at the end.
    std::optional<std::string> next()
    {
        foundation::RunLoop::main().runUntil([this] {
            std::lock_guard lock(m_Mutex);
            return m_Line.has_value() || m_Ended;
        });
        std::lock_guard lock(m_Mutex);
        std::optional<std::string> line = std::move(m_Line);
        m_Line.reset();
        m_Stepping = line.has_value();
        return line;
    }
    // Main thread: the step of the line taken last has ended.
    void stepped()
    {
        std::lock_guard lock(m_Mutex);
        m_Stepping = false;
        m_Taken.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Taken;
    std::optional<std::string> m_Line;
    bool m_Stepping = false;
    bool m_Ended = false;
};
} // namespace

int RunHostedShell(const quorva::HostOptions& options, int argc, char** argv)
{
    // Standard output carries what the screen shows; the engine's console
    // lines join the app's log on standard error.
    SetConsoleStream(stderr);
    if (options.virtualTime)
        // Replies, parsing and speech still take their real time: the clock
        // waits for them rather than running past them.
        foundation::RunLoop::setMain(foundation::RunLoop::create(std::make_shared<foundation::VirtualClock>(
            0, foundation::VirtualClock::RealTimeWorkPolicy::KeepPace)));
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

    // The launch returns here instead of running the main loop for good: the
    // host's steps run the loop themselves until they settle, which inside
    // queued work would hold up the display link's frames (the link drains
    // the queue with itself paused) and whatever was queued behind them.
    foundation::RunLoop& loop = foundation::RunLoop::main();
    loop.stop();
    const int status = ShellMain(argc, argv);
    if (status != 0)
        return status;
    loop.runUntil(&PlayerIsFirstLevelLoaded);
    host.start(GetMainWindow().window);

    // Standard input is read off the main thread, so frames go on while
    // nothing is typed.
    LineHandOver lines;
    std::thread reader([&] {
        quorva::forEachInputLine(*input, interactive, [&lines](const std::string& line) { lines.hand(line); });
        lines.end();
    });
    while (const std::optional<std::string> line = lines.next())
    {
        host.handleLine(*line);
        lines.stepped();
    }
    reader.join();
    if (ui::ApplicationDelegate* app = ui::Application::shared().delegate())
        app->applicationWillTerminate();

    StopFrameWriter();
    quorva::keepObjectMessagesSunk(false);
    // The device goes while its context and the engine's allocator are still
    // there, then the delegate takes the window and the context with it.
    DestroyGfxDevice();
    ui::Application::shared().setDelegate(nullptr);
    return 0;
}
