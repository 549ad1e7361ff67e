/*
 * Plays a movie through the system's view controller, with no wait after the last movie and no
 * preload step. initAndPlay takes the playing state, then actuallyStartTheMovie builds the
 * controller, styles its player, registers the observers and presents it. A finish notice, a stop,
 * a touch on the cancel view and the destructor lead to FinishMovie, which clears the members and
 * ends the playing state.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MoviePlayerContext_OS_3_2.h"

#include "Frameworks/media/MoviePlayerController.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/View.h"
#include "Frameworks/ui/ViewController.h"
#include "Frameworks/ui/Window.h"
#include "PlatformDependent/iPhonePlayer/PlayerHostViews.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MPMoviePlayerViewControllerAutorotate.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MovieControlModes.h"
#include "Runtime/Misc/AppShellHooks.h"

namespace
{
// Set first, before the chosen style, as the system needs to lay its controls out.
constexpr int kFirstControlStyle = 1;
} // namespace

MoviePlayerContext_OS_3_2::~MoviePlayerContext_OS_3_2()
{
    // FinishMovie also clears m_MoviePlayer, so the base destructor has nothing left to finish.
    if (m_MovieController)
        FinishMovie();
}

void MoviePlayerContext_OS_3_2::initAndPlay(const std::string& url, const ColorRGBAf& backgroundColor,
                                            int movieControlMode, int scalingMode, bool cancelOnTouch)
{
    BeginPlaying();
    m_MovieController = nullptr;
    m_MoviePlayer = nullptr;
    m_AuxView = nullptr;
    m_BackgroundColor = backgroundColor;
    m_MovieControlMode = movieControlMode;
    m_ScalingMode = scalingMode;
    m_CancelOnTouch = cancelOnTouch;
    actuallyStartTheMovie(url);
}

void MoviePlayerContext_OS_3_2::actuallyStartTheMovie(const std::string& url)
{
    m_MovieController = std::make_shared<MPMoviePlayerViewControllerAutorotate>(url);
    m_MoviePlayer = m_MovieController->moviePlayer();
    if (!m_MoviePlayer)
    {
        // Without this the playing state would stay set, the player would stay paused and later
        // movies would be turned away.
        FinishMovie();
        return;
    }
    if (ui::View* background = m_MoviePlayer->backgroundView())
        background->setBackgroundColor(BackgroundColor());
    m_MoviePlayer->setControlStyle(kFirstControlStyle);
    m_MoviePlayer->setControlStyle(MovieControlsFor(m_MovieControlMode).controlStyle);
    m_MoviePlayer->setScalingMode(m_ScalingMode);

    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    m_PlaybackObserver = center.addObserver(media::MoviePlayerController::kPlaybackDidFinishNotification,
                                            m_MoviePlayer.get(), Notice(&MoviePlayerContext::moviePlayBackDidFinish));
    // Leaving full screen is handled like the movie's own end, through the same handler.
    m_ExitFullscreenObserver =
        center.addObserver(media::MoviePlayerController::kDidExitFullscreenNotification, m_MoviePlayer.get(),
                           Notice(&MoviePlayerContext::moviePlayBackDidFinish));
    if (ui::ViewController* main = GetPlayerMainViewController())
        main->presentViewController(m_MovieController, false);
    // The cancel view takes the window's frame here, where the base class uses the GL view's.
    if (m_CancelOnTouch)
        if (ui::Window* window = ui::Application::shared().keyWindow())
            m_AuxView = AddCancelView(*window);
    InstalledHooks<AppShellHooks>::Get().SetMoviePresented(true);
}

// No preload observer is registered on this path, and the empty override keeps the base handling,
// which calls play(), from running.
void MoviePlayerContext_OS_3_2::moviePreloadDidFinish(const foundation::Notification&)
{
}

void MoviePlayerContext_OS_3_2::stop()
{
    // Finishes at once instead of waiting for a playback notice as the base class does.
    finish();
}

void MoviePlayerContext_OS_3_2::finish()
{
    FinishMovie();
}

void MoviePlayerContext_OS_3_2::FinishMovie()
{
    if (m_AuxView)
    {
        m_AuxView->removeFromSuperview();
        m_AuxView = nullptr;
    }
    if (m_MoviePlayer)
    {
        m_MoviePlayer->pause();
        m_MoviePlayer->stop();
    }
    StopObserving(m_PlaybackObserver);
    StopObserving(m_ExitFullscreenObserver);
    m_MovieController = nullptr;
    m_MoviePlayer = nullptr;
    EndPlaying();
}
