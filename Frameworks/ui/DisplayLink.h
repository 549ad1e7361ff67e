#pragma once
// The display's refresh as a source of frames: once added to a run loop, the
// action runs there every frameInterval-th refresh of a 60 Hz display, unless
// the link is paused. There is no display here: the refresh is a repeating
// timer of the run loop, so a virtual clock drives it like any other timer.

#include "Frameworks/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace ui {

class DisplayLink {
    struct PassKey {};

public:
    static constexpr double kRefreshRate = 60;

    static std::shared_ptr<DisplayLink> displayLinkWithTarget(std::function<void()> action);
    DisplayLink(PassKey, std::function<void()> action);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    int frameInterval() const { return frameInterval_; }
    // Below 1 counts as 1; a link already running keeps its new pace from now.
    void setFrameInterval(int interval);
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    void addToRunLoop(foundation::RunLoop& loop);
    // Stops the frames for good.
    void invalidate();

private:
    void schedule();

    std::function<void()> action_;
    int frameInterval_ = 1;
    bool paused_ = false;
    foundation::RunLoop* loop_ = nullptr;
    std::shared_ptr<foundation::Timer> timer_;
};

}  // namespace ui
