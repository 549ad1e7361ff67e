#pragma once

#include <vector>

#include "Frameworks/ui/TouchEvent.h"
#include "Frameworks/ui/View.h"

class MoviePlayerContext;

// A clear view over the movie that ends it at a touch, once the first half
// second is over, so the touch that started the movie does not end it.
class CancelMovieView : public ui::View
{
public:
    // The context is not held: it removes this view before it goes.
    CancelMovieView(ui::Rect frame, MoviePlayerContext* moviePlayerContext);

    void touchesEnded(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event);

    float movieStartTime() const { return m_MovieStartTime; }

private:
    MoviePlayerContext* m_MoviePlayerContext;
    float m_MovieStartTime;
};
