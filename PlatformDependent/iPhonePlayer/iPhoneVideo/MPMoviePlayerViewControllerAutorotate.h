#pragma once

#include <string>
#include <vector>

#include "Frameworks/media/MoviePlayerViewController.h"
#include "Frameworks/ui/TouchEvent.h"

// The full-screen movie controller, turning only as the engine allows and
// never letting the movie be pinched to a zoom.
class MPMoviePlayerViewControllerAutorotate : public media::MoviePlayerViewController
{
public:
    static constexpr const char* kClassName = "MPMoviePlayerViewControllerAutorotate";

    using media::MoviePlayerViewController::MoviePlayerViewController;

    std::string className() const override { return kClassName; }
    // The orientation the engine asks for; under automatic rotation, any the engine allows.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    // Touches on the movie come here, not to the paused engine's view below;
    // each one's pinch recognisers are turned off as it starts.
    bool takesTouchSequences() const override { return true; }
    void touchesBegan(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event) override;
};
