#include "Frameworks/media/MoviePlayerViewController.h"

namespace media {

namespace {

bool& makesPlayers()
{
    static bool makes = true;
    return makes;
}

}  // namespace

MoviePlayerViewController::MoviePlayerViewController(const std::string& url)
{
    if (!makesPlayers())
        return;
    moviePlayer_ = MoviePlayerController::withContentURL(url);
    moviePlayer_->setOnEnd([this] {
        if (presentingViewController() != nullptr)
            dismissViewController(false);
    });
}

void MoviePlayerViewController::viewDidAppear(bool)
{
    if (moviePlayer_)
        moviePlayer_->play();
}

MoviePlayerViewController::~MoviePlayerViewController()
{
    // The player may outlive its controller in whoever else holds it.
    if (moviePlayer_)
        moviePlayer_->setOnEnd(nullptr);
}

void MoviePlayerViewController::setMakesPlayers(bool makes)
{
    makesPlayers() = makes;
}

}  // namespace media
