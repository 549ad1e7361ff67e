/*
 * Answers the engine's handheld hooks by starting full-screen movies and by vibrating. A movie
 * request is checked, turned into an address and handed to one of two contexts: the one with the
 * view controller when the system has what it needs, the older player otherwise. The context then
 * lives on through the shared playback state, so nothing here keeps it. The choice looks up a
 * class name that installing the hooks registers, so installing comes first.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/HandheldImpl.h"

#include <memory>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/media/MoviePlayerController.h"
#include "Frameworks/media/SystemSound.h"
#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MPMoviePlayerViewControllerAutorotate.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MovieControlModes.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MoviePlayerContext.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MoviePlayerContext_OS_3_2.h"
#include "Runtime/Misc/HandheldHooks.h"

namespace
{
bool IsURL(const std::string& path)
{
    return path.find("://") != std::string::npos;
}

// The file address of text appended to the bundle's folder as a path
// component, so a leading '/' still stays inside the bundle.
std::string BundleFileURL(const std::string& text)
{
    // For a bundle at "/App/" the text "/intro.mp4" gives "/App/intro.mp4": slashes are trimmed on
    // both sides and exactly one is put between.
    std::string path = QueryBundlePath();
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const std::size_t start = text.find_first_not_of('/');
    path += '/';
    if (start != std::string::npos)
        path += text.substr(start);
    return "file://" + foundation::percentEscapeIllegalURLCharacters(path);
}

// The parts the newer path relies on are looked up by name, so a system that lacks one falls back
// to the older player.
bool CanUseMovieViewController()
{
    return foundation::classNamed(MPMoviePlayerViewControllerAutorotate::kClassName) &&
           MPMoviePlayerViewControllerAutorotate::instancesRespondToSelector("moviePlayer") &&
           media::MoviePlayerController::instancesRespondToSelector("backgroundView");
}

class PlayerHandheld final : public HandheldHooks
{
public:
    bool PlayFullScreenMovie(const std::string& path, const ColorRGBA32& backgroundColor, int controlMode,
                             int scalingMode) override
    {
        return HandheldImpl::PlayFullScreenMovie(path, backgroundColor, controlMode, scalingMode);
    }
    void Vibrate() override { HandheldImpl::Vibrate(); }
};
} // namespace

bool HandheldImpl::PlayFullScreenMovie(const std::string& path, const ColorRGBA32& backgroundColor, int controlMode,
                                       int scalingMode)
{
    // Checked before the mode, so a request turned away here logs nothing about a bad mode.
    if (MoviePlayerContext::isPlaying())
        return true;
    const int validControlMode = ValidMovieControlMode(controlMode);
    const bool cancelOnTouch = MovieControlsFor(validControlMode).cancelOnTouch;
    if (path.empty())
        return true;
    const bool isURL = IsURL(path);
    // "intro.mp4" becomes "Data/Raw/intro.mp4", while "/intro.mp4" is passed on as it is;
    // path.front() needs the empty check above.
    const std::string movie = isURL || path.front() == '/' ? path : "Data/Raw/" + path;
    const std::string url = isURL ? movie : BundleFileURL(movie);
    const ColorRGBAf color = ColorRGBAf::FromBytes(backgroundColor);
    const bool viewControllerPath = CanUseMovieViewController();
    HideKeyboard();
    const std::shared_ptr<MoviePlayerContext> context = viewControllerPath
                                                            ? std::make_shared<MoviePlayerContext_OS_3_2>()
                                                            : std::make_shared<MoviePlayerContext>();
    // initAndPlay records the context in the playback state, so it outlives this local pointer.
    context->initAndPlay(url, color, validControlMode, scalingMode, cancelOnTouch);
    return true;
}

void HandheldImpl::Vibrate()
{
    media::AudioServicesPlaySystemSound(media::kSystemSoundIDVibrate);
}

void InstallPlayerHandheldHooks()
{
    // The hooks are given this object's address, so it has static lifetime.
    static PlayerHandheld handheld;
    foundation::registerClassName(MPMoviePlayerViewControllerAutorotate::kClassName);
    InstalledHooks<HandheldHooks>::Install(&handheld);
}

void UninstallPlayerHandheldHooks()
{
    InstalledHooks<HandheldHooks>::Install(nullptr);
}
