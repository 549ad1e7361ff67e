/*
 * Runs a movie from request to finish on the older player and keeps the playback state shared by
 * both context classes. initAndPlay marks the movie as playing and either starts it or sets a
 * timer; the preload notification then plays it, and the playback notification leads to finish(),
 * which takes the movie down and calls EndPlaying. BeginPlaying and EndPlaying must pair up,
 * because between them the player stays paused and new movies are turned away. The shared state
 * owns the playing context, while its callbacks and timer hold it weakly.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MoviePlayerContext.h"

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/media/MoviePlayerController.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Color.h"
#include "Frameworks/ui/View.h"
#include "Frameworks/ui/Window.h"
#include "PlatformDependent/iPhonePlayer/PlayerHostViews.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/CancelMovieView.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MovieControlModes.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformUtility.h"

namespace
{
// A movie started sooner than this after the last one's end waits...
constexpr float kRestartGapSeconds = 0.75f;
// ...until this long past the gap.
constexpr float kRestartMarginSeconds = 0.1f;

struct MoviePlayback
{
    bool playing = false;
    double lastFinishTime = 0.0;
    // Holds the context that plays until it has finished.
    std::shared_ptr<MoviePlayerContext> current;
};

MoviePlayback& Playback()
{
    static MoviePlayback playback;
    return playback;
}
} // namespace

MoviePlayerContext::~MoviePlayerContext()
{
    // The call is qualified because virtual calls in a destructor stop at this class. The derived
    // context clears m_MoviePlayer when it finishes, so it isn't finished twice.
    if (m_MoviePlayer)
        MoviePlayerContext::finish();
}

bool MoviePlayerContext::isPlaying()
{
    return Playback().playing;
}

double MoviePlayerContext::lastFinishTime()
{
    return Playback().lastFinishTime;
}

void MoviePlayerContext::BeginPlaying()
{
    Playback().playing = true;
    Playback().current = shared_from_this();
    // The pause state that tells the screen manager, as while the app is inactive.
    SetPlayerPause(kPlayerPausedBySystem);
}

void MoviePlayerContext::EndPlaying()
{
    SetPlayerPause(kPlayerRunning);
    MoviePlayback& playback = Playback();
    playback.lastFinishTime = GetMonotonicTimeSeconds();
    playback.playing = false;
    // A context that is no longer the current one, such as one finishing from its destructor,
    // leaves the current one in place.
    if (playback.current.get() == this)
        foundation::RunLoop::postToMain([finished = std::move(playback.current)] {});
}

ui::Color MoviePlayerContext::BackgroundColor() const
{
    return ui::Color::rgba(m_BackgroundColor.r, m_BackgroundColor.g, m_BackgroundColor.b, m_BackgroundColor.a);
}

void MoviePlayerContext::StopObserving(foundation::NotificationCenter::ObserverToken& token)
{
    if (token)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
    // The emptied token makes a second call for the same observer do nothing.
    token = {};
}

std::shared_ptr<ui::View> MoviePlayerContext::AddCancelView(const ui::View& frameOf)
{
    auto view = std::make_shared<CancelMovieView>(frameOf.frame(), this);
    view->setBackgroundColor(ui::Color::clearColor());
    // Without a key window the view isn't added, and a caller that keeps only a weak pointer loses
    // it at once.
    if (ui::Window* window = ui::Application::shared().keyWindow())
        window->addSubview(view);
    return view;
}

void MoviePlayerContext::initAndPlay(const std::string& url, const ColorRGBAf& backgroundColor, int movieControlMode,
                                     int scalingMode, bool cancelOnTouch)
{
    // Marked as playing before a possible wait, so a second request during the delay is turned
    // away.
    BeginPlaying();
    m_BackgroundColor = backgroundColor;
    m_MovieControlMode = movieControlMode;
    m_ScalingMode = scalingMode;
    m_CancelOnTouch = cancelOnTouch;

    const float now = static_cast<float>(GetMonotonicTimeSeconds());
    const double sinceLastFinish = now - Playback().lastFinishTime;
    if (sinceLastFinish < kRestartGapSeconds)
    {
        // A start 0.25 s after the last finish waits 0.75 - 0.25 + 0.1 = 0.6 s, so it begins 0.85
        // s after that finish.
        const double delay = kRestartGapSeconds - sinceLastFinish + kRestartMarginSeconds;
        m_StartTimer = foundation::RunLoop::main().performAfterDelay(delay, [weak = weak_from_this(), url] {
            if (const std::shared_ptr<MoviePlayerContext> context = weak.lock())
                context->actuallyStartTheMovie(url);
        });
        return;
    }
    actuallyStartTheMovie(url);
}

void MoviePlayerContext::actuallyStartTheMovie(const std::string& url)
{
    m_StartTimer = nullptr;
    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    // Observed before the player exists, so its preload notice can't be missed; no sender can be
    // named yet.
    m_PreloadObserver = center.addObserver(media::MoviePlayerController::kContentPreloadDidFinishNotification,
                                           nullptr, Notice(&MoviePlayerContext::moviePreloadDidFinish));
    m_MoviePlayer = media::MoviePlayerController::withContentURL(url);
    m_MoviePlayer->setBackgroundColor(BackgroundColor());
    m_MoviePlayer->setControlMode(MovieControlsFor(m_MovieControlMode).olderControlMode);
    m_MoviePlayer->setScalingMode(m_ScalingMode);
    m_PlaybackObserver = center.addObserver(media::MoviePlayerController::kPlaybackDidFinishNotification,
                                            m_MoviePlayer.get(), Notice(&MoviePlayerContext::moviePlayBackDidFinish));
}

void MoviePlayerContext::moviePreloadDidFinish(const foundation::Notification& notification)
{
    if (const foundation::Value* error = notification.userInfo.find(media::MoviePlayerController::kErrorKey))
    {
        const std::shared_ptr<media::MovieError> movieError = error->objectAs<media::MovieError>();
        // An error of another type still ends the movie, with an empty message in the log.
        LogConsoleMessageString(movieError ? movieError->localizedDescription() : std::string(), 0, __FILE__,
                                __LINE__, kLogError);
        finish();
        return;
    }
    if (!m_MoviePlayer)
        return;
    m_MoviePlayer->play();
    if (m_CancelOnTouch && GetPlayerGLView() != nullptr)
        m_CancelView = AddCancelView(*GetPlayerGLView());
}

void MoviePlayerContext::moviePlayBackDidFinish(const foundation::Notification&)
{
    // finish() is virtual, so the derived context's own clean-up runs from here too.
    finish();
}

void MoviePlayerContext::stop()
{
    // Only the player is stopped; the context finishes once the playback notification calls
    // moviePlayBackDidFinish.
    if (m_MoviePlayer)
        m_MoviePlayer->stop();
}

void MoviePlayerContext::finish()
{
    // The observers go first, so the stop below can't bring a finish notice back into this method.
    StopObserving(m_PreloadObserver);
    StopObserving(m_PlaybackObserver);
    if (m_MoviePlayer)
    {
        m_MoviePlayer->stop();
        m_MoviePlayer = nullptr;
    }
    if (const std::shared_ptr<ui::View> cancelView = m_CancelView.lock())
        cancelView->removeFromSuperview();
    if (ui::Window* window = ui::Application::shared().keyWindow())
        window->makeKeyAndVisible();
    EndPlaying();
}
