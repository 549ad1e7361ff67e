#include "Frameworks/media/MoviePlayerViewController.h"

#include "Frameworks/ui/GestureRecognizer.h"

namespace media {

namespace {

bool& makesPlayers()
{
    static bool makes = true;
    return makes;
}

// The platform's scaling modes the pinch moves between.
constexpr int kScalingAspectFit = 1;
constexpr int kScalingAspectFill = 2;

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

void MoviePlayerViewController::loadView()
{
    ui::ViewController::loadView();
    view()->setBackgroundColor(ui::Color::blackColor());
    // The recogniser goes with the view, which may outlive this controller.
    const std::weak_ptr<MoviePlayerController> player = moviePlayer_;
    view()->addGestureRecognizer(std::make_shared<ui::PinchGestureRecognizer>([player](ui::PinchGestureRecognizer&) {
        if (const std::shared_ptr<MoviePlayerController> zoomed = player.lock())
            zoomed->setScalingMode(zoomed->scalingMode() == kScalingAspectFill ? kScalingAspectFit
                                                                               : kScalingAspectFill);
    }));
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
