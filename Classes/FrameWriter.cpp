/*
 * Writes chosen presented frames as numbered pictures with an index beside them. StartFrameWriter
 * opens the index and sets WriteFrame as the observer of presented frames; from then on each
 * present drives it. The state is one global, so a single writer runs at a time.
 */
#include "Classes/FrameWriter.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "Classes/MainWindow.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/Render.h"
#include "Frameworks/ui/Window.h"

namespace
{
struct FrameWriterState
{
    std::string folder;
    int every = 1;
    long presented = 0;
    int written = 0;
    std::FILE* index = nullptr;
};

FrameWriterState gWriter;

void WriteFrame()
{
    FrameWriterState& writer = gWriter;
    const long number = ++writer.presented;
    const std::shared_ptr<ui::Window>& window = GetMainWindow().window;
    // Frames are counted even when skipped: with every at 3, frames 1, 4 and 7 are written as
    // pictures 1, 2 and 3.
    if ((number - 1) % writer.every != 0 || window == nullptr)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.png", ++writer.written);
    if (!ui::render(*window, (std::filesystem::path(writer.folder) / name).string()))
        std::fprintf(stderr, "quorva: cannot write %s in %s\n", name, writer.folder.c_str());
    std::fprintf(writer.index, "%s %ld %.6f\n", name, number, foundation::RunLoop::main().now());
    // Flushed per line, so the index is not left in the buffer if the process ends early.
    std::fflush(writer.index);
}
} // namespace

bool StartFrameWriter(const std::string& folder, int every, std::string& error)
{
    // Closes a running writer's index and restarts both counts; a failed start therefore leaves no
    // writer running.
    StopFrameWriter();
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    const std::string indexPath = (std::filesystem::path(folder) / "index.txt").string();
    std::FILE* index = failure || access(folder.c_str(), W_OK) != 0 ? nullptr : std::fopen(indexPath.c_str(), "w");
    if (index == nullptr)
    {
        error = "cannot write the frames to " + folder;
        return false;
    }
    gWriter.folder = folder;
    gWriter.every = every < 1 ? 1 : every;
    gWriter.index = index;
    // Set last, because WriteFrame uses the index without checking it.
    SetFramePresentedObserver(&WriteFrame);
    return true;
}

void StopFrameWriter()
{
    SetFramePresentedObserver(nullptr);
    if (gWriter.index != nullptr)
        std::fclose(gWriter.index);
    gWriter = FrameWriterState();
}
