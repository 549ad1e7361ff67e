#pragma once

#include <memory>
#include <string>

#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MoviePlayerContext.h"

class MPMoviePlayerViewControllerAutorotate;

// One full-screen movie through the system's movie view controller,
// presented on the engine's main view controller and started at once. When
// the system cannot make the controller or its player, the movie finishes at
// once, so the player runs again and the next movie can play.
class MoviePlayerContext_OS_3_2 final : public MoviePlayerContext
{
public:
    MoviePlayerContext_OS_3_2() = default;
    // A context that still holds its view controller finishes first.
    ~MoviePlayerContext_OS_3_2() override;

    void initAndPlay(const std::string& url, const ColorRGBAf& backgroundColor, int movieControlMode, int scalingMode,
                     bool cancelOnTouch) override;
    void actuallyStartTheMovie(const std::string& url) override;
    void moviePreloadDidFinish(const foundation::Notification& notification) override;
    void stop() override;
    void finish() override;

    const std::shared_ptr<MPMoviePlayerViewControllerAutorotate>& movieController() const
    {
        return m_MovieController;
    }
    const std::shared_ptr<ui::View>& auxView() const { return m_AuxView; }

private:
    void FinishMovie();

    std::shared_ptr<MPMoviePlayerViewControllerAutorotate> m_MovieController;
    std::shared_ptr<ui::View> m_AuxView;
    foundation::NotificationCenter::ObserverToken m_ExitFullscreenObserver;
};
