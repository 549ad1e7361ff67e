#pragma once
// The system's full-screen movie controller: a view controller made for one
// movie address, holding its player. Its movie plays once it is on the
// screen, and it leaves the screen by itself when its movie ends or is
// stopped, as the system's does.

#include "Frameworks/media/MoviePlayerController.h"
#include "Frameworks/ui/ViewController.h"

#include <memory>
#include <string>
#include <string_view>

namespace media {

class MoviePlayerViewController : public ui::ViewController {
public:
    explicit MoviePlayerViewController(const std::string& url);
    ~MoviePlayerViewController() override;

    std::string className() const override { return "MPMoviePlayerViewController"; }
    // The movie's view: a pinch on it zooms the movie between fitting and
    // filling the screen.
    void loadView() override;
    // On the screen, its movie plays.
    void viewDidAppear(bool animated) override;
    // Null when the system could not make one (a setting).
    const std::shared_ptr<MoviePlayerController>& moviePlayer() const { return moviePlayer_; }
    static bool instancesRespondToSelector(std::string_view selector) { return selector == "moviePlayer"; }

    // Setting: whether new controllers get a player (true by default).
    static void setMakesPlayers(bool makes);

private:
    std::shared_ptr<MoviePlayerController> moviePlayer_;
};

}  // namespace media
