/*
 * Plays movies by the clock alone: no picture is decoded, and a one-shot timer on the main run
 * loop stands for the running time. play schedules the seconds that remain, pause takes off those
 * that have passed, and both stop and the timer's end restore the full length, call the end
 * handler and post notifications. The playback length, the background view switch and the list of
 * played movies are shared by all players in the process.
 */
#include "Frameworks/media/MoviePlayerController.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/RunLoop.h"

namespace media {

namespace {

struct MovieSettings {
    double playbackLength = 1.0;
    bool hasBackgroundView = true;
    std::vector<PlayedMovie> played;
};

MovieSettings& settings()
{
    static MovieSettings movies;
    return movies;
}

constexpr std::string_view kFileScheme = "file://";

// Only file addresses can be told missing: nothing is fetched from elsewhere.
std::optional<std::string> missingFileError(const std::string& url)
{
    // An address with another scheme is reported as no error, which says nothing about whether its
    // movie exists.
    if (!url.starts_with(kFileScheme))
        return std::nullopt;
    const std::optional<std::string> path = foundation::percentUnescape(url.substr(kFileScheme.size()));
    std::error_code error;
    // This overload reports trouble through error instead of throwing, and a path that can't be
    // examined then counts as missing too.
    if (path && std::filesystem::is_regular_file(*path, error))
        return std::nullopt;
    return "The movie file could not be found.";
}

}  // namespace

std::shared_ptr<MoviePlayerController> MoviePlayerController::withContentURL(std::string url)
{
    auto player = std::make_shared<MoviePlayerController>(PassKey{}, std::move(url));
    // The block holds the player weakly, so one dropped before it runs posts nothing.
    foundation::RunLoop::postToMain([weak = std::weak_ptr<MoviePlayerController>(player)] {
        const std::shared_ptr<MoviePlayerController> loaded = weak.lock();
        if (!loaded)
            return;
        foundation::Dictionary userInfo;
        if (const std::optional<std::string> error = missingFileError(loaded->contentURL()))
            userInfo.set(kErrorKey, foundation::Value(std::make_shared<MovieError>(*error)));
        // Posted for a missing movie as well; observers tell the cases apart by whether kErrorKey
        // is set.
        foundation::NotificationCenter::defaultCenter().post(kContentPreloadDidFinishNotification, loaded.get(),
                                                             std::move(userInfo));
    });
    return player;
}

// The length and the background view are settled here: a later setHasBackgroundView doesn't touch
// this player, and a new length reaches it once stop or the end resets remaining_.
MoviePlayerController::MoviePlayerController(PassKey, std::string url) : remaining_(settings().playbackLength)
{
    movie_.contentURL = std::move(url);
    if (settings().hasBackgroundView)
        backgroundView_ = std::make_shared<ui::View>();
}

MoviePlayerController::~MoviePlayerController()
{
    if (timer_)
        timer_->invalidate();
}

void MoviePlayerController::play()
{
    if (isPlaying())
        return;
    // A movie is listed once per player, however often it is paused, resumed or played again.
    if (!recorded_) {
        settings().played.push_back(movie_);
        recorded_ = true;
    }
    foundation::RunLoop& loop = foundation::RunLoop::main();
    startedAt_ = loop.now();
    timer_ = loop.performAfterDelay(remaining_, [weak = weak_from_this()] {
        // The strong reference lasts through finishPlayback, so the end handler may let go of the
        // owner's.
        if (const std::shared_ptr<MoviePlayerController> player = weak.lock())
            player->finishPlayback();
    });
}

void MoviePlayerController::pause()
{
    if (!isPlaying())
        return;
    // With a length of 1.0, a pause after 0.4 seconds leaves 0.6 for the next play to schedule.
    remaining_ -= foundation::RunLoop::main().now() - startedAt_;
    timer_->invalidate();
    timer_ = nullptr;
}

void MoviePlayerController::stop()
{
    // Taken before the timer is cleared. The end handler runs on every stop, but the notification
    // goes out only if the movie was playing.
    const bool wasPlaying = isPlaying();
    if (timer_)
        timer_->invalidate();
    timer_ = nullptr;
    remaining_ = settings().playbackLength;
    if (onEnd_)
        onEnd_();
    if (wasPlaying)
        foundation::NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, this);
}

void MoviePlayerController::finishPlayback()
{
    // Cleared before the handler and the observers run, so that they find a player at rest, with
    // its full length restored.
    timer_ = nullptr;
    remaining_ = settings().playbackLength;
    if (onEnd_)
        onEnd_();
    foundation::NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, this);
}

void MoviePlayerController::exitFullscreen()
{
    foundation::NotificationCenter::defaultCenter().post(kDidExitFullscreenNotification, this);
}

bool MoviePlayerController::instancesRespondToSelector(std::string_view selector)
{
    // Answers from the current setting, not from any one player, and knows only this selector.
    return selector == "backgroundView" && settings().hasBackgroundView;
}

void MoviePlayerController::setPlaybackLength(double seconds)
{
    settings().playbackLength = seconds;
}

void MoviePlayerController::setHasBackgroundView(bool has)
{
    settings().hasBackgroundView = has;
}

std::vector<PlayedMovie> MoviePlayerController::playedMovies()
{
    // A copy, so it keeps its entries after forgetPlayedMovies.
    return settings().played;
}

void MoviePlayerController::forgetPlayedMovies()
{
    settings().played.clear();
}

}  // namespace media
