#pragma once
// The system's movie player. It decodes nothing: a movie "plays" for a set
// length on the main run loop's clock, and every movie started is recorded
// (address, colour, modes) for tests and the host. Loading ends on the run
// loop's next turn with the preload notification, which carries an "error"
// when a file address names no file. Call it from the main thread.

#include "Frameworks/foundation/Timer.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Color.h"
#include "Frameworks/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace media {

// Why a movie could not be loaded.
class MovieError final : public foundation::AnyObject {
public:
    explicit MovieError(std::string description) : description_(std::move(description)) {}
    const std::string& localizedDescription() const { return description_; }

private:
    std::string description_;
};

// What a started movie was asked to look like.
struct PlayedMovie {
    std::string contentURL;
    ui::Color backgroundColor;
    int controlMode = 0;
    // Every control style set, in order.
    std::vector<int> controlStyles;
    int scalingMode = 0;
};

class MoviePlayerController final : public foundation::AnyObject,
                                    public std::enable_shared_from_this<MoviePlayerController> {
    struct PassKey {};

public:
    static constexpr const char* kContentPreloadDidFinishNotification =
        "MPMoviePlayerContentPreloadDidFinishNotification";
    static constexpr const char* kPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* kDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
    static constexpr const char* kErrorKey = "error";

    static std::shared_ptr<MoviePlayerController> withContentURL(std::string url);
    MoviePlayerController(PassKey, std::string url);
    ~MoviePlayerController() override;
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    const std::string& contentURL() const { return movie_.contentURL; }
    const ui::Color& backgroundColor() const { return movie_.backgroundColor; }
    void setBackgroundColor(ui::Color color) { movie_.backgroundColor = color; }
    // The view behind the movie, on systems whose players have one.
    ui::View* backgroundView() const { return backgroundView_.get(); }
    int controlMode() const { return movie_.controlMode; }
    void setControlMode(int mode) { movie_.controlMode = mode; }
    int controlStyle() const { return movie_.controlStyles.empty() ? 0 : movie_.controlStyles.back(); }
    void setControlStyle(int style) { movie_.controlStyles.push_back(style); }
    int scalingMode() const { return movie_.scalingMode; }
    void setScalingMode(int mode) { movie_.scalingMode = mode; }

    // Plays for the set length, then posts the playback-finished notification.
    void play();
    // Keeps the movie where it is; play goes on from there.
    void pause();
    // Ends playback at once, with the playback-finished notification when it was playing.
    void stop();
    bool isPlaying() const { return timer_ != nullptr; }
    // What the user's Done button does on the full-screen controls.
    void exitFullscreen();

    // Only "backgroundView" varies between systems; a setting chooses.
    static bool instancesRespondToSelector(std::string_view selector);

    // Settings: seconds every movie lasts (1 by default); whether players
    // have a background view (true by default).
    static void setPlaybackLength(double seconds);
    static void setHasBackgroundView(bool has);
    // Every movie played since the last forget, oldest first.
    static std::vector<PlayedMovie> playedMovies();
    static void forgetPlayedMovies();

    // Told whenever playback ends, by its end or by stop; the movie view
    // controller leaves the screen then.
    void setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }

private:
    void finishPlayback();

    PlayedMovie movie_;
    bool recorded_ = false;
    std::function<void()> onEnd_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<foundation::Timer> timer_;
    double remaining_ = 0;
    double startedAt_ = 0;
};

}  // namespace media
