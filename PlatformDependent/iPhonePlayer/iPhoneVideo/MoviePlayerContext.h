#pragma once

#include <memory>
#include <string>

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/Timer.h"
#include "Frameworks/ui/Color.h"
#include "Runtime/Geometry/ColorRGBA.h"

namespace media
{
class MoviePlayerController;
}
namespace ui
{
class View;
} // namespace ui

// One full-screen movie on the system's older movie player, from its start to
// its finish. The player is paused (state 2) for the whole time and one movie
// plays at a time; a movie started within 0.75 s of the last one's end waits
// until 0.1 s past that mark. Main thread only.
class MoviePlayerContext : public std::enable_shared_from_this<MoviePlayerContext>
{
public:
    MoviePlayerContext() = default;
    // A context that still holds its player finishes first.
    virtual ~MoviePlayerContext();
    MoviePlayerContext(const MoviePlayerContext&) = delete;
    MoviePlayerContext& operator=(const MoviePlayerContext&) = delete;

    // From a movie's start until it has finished.
    static bool isPlaying();
    // Seconds on the monotonic clock when the last movie finished; 0 before the first.
    static double lastFinishTime();

    // The context becomes the one that plays until it finishes.
    virtual void initAndPlay(const std::string& url, const ColorRGBAf& backgroundColor, int movieControlMode,
                             int scalingMode, bool cancelOnTouch);
    virtual void actuallyStartTheMovie(const std::string& url);
    virtual void moviePreloadDidFinish(const foundation::Notification& notification);
    virtual void moviePlayBackDidFinish(const foundation::Notification& notification);
    virtual void stop();
    virtual void finish();

    const std::shared_ptr<media::MoviePlayerController>& moviePlayer() const { return m_MoviePlayer; }

protected:
    // Playing from here until EndPlaying; the player pauses with state 2.
    void BeginPlaying();
    // The player runs again, the end is recorded, and the context is let go
    // on the run loop's next turn, after whatever called it has returned.
    void EndPlaying();
    // A callback that reaches this context while it lives.
    template <class Method> foundation::NotificationCenter::Callback Notice(Method method)
    {
        return [weak = weak_from_this(), method](const foundation::Notification& notification) {
            if (const std::shared_ptr<MoviePlayerContext> context = weak.lock())
                ((*context).*method)(notification);
        };
    }
    void StopObserving(foundation::NotificationCenter::ObserverToken& token);
    ui::Color BackgroundColor() const;
    // A clear, touch-ending view over frameOf, added to the application's first window.
    std::shared_ptr<ui::View> AddCancelView(const ui::View& frameOf);

    std::shared_ptr<media::MoviePlayerController> m_MoviePlayer;
    int m_MovieControlMode = 0;
    ColorRGBAf m_BackgroundColor;
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    foundation::NotificationCenter::ObserverToken m_PreloadObserver;
    foundation::NotificationCenter::ObserverToken m_PlaybackObserver;

private:
    std::shared_ptr<foundation::Timer> m_StartTimer;
    // Taken away at the finish, so no touch reaches a context that is gone.
    std::weak_ptr<ui::View> m_CancelView;
};
