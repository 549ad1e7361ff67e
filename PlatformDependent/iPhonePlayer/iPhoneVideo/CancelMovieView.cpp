/*
 * Turns the end of a touch into the end of the movie, using a clock reading taken at construction
 * to tell early touches apart.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/CancelMovieView.h"

#include <memory>

#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MoviePlayerContext.h"
#include "Runtime/Utilities/PlatformUtility.h"

namespace
{
constexpr float kIgnoredTouchSeconds = 0.5f;
} // namespace

CancelMovieView::CancelMovieView(ui::Rect frame, MoviePlayerContext* moviePlayerContext)
    : ui::View(frame), m_MoviePlayerContext(moviePlayerContext),
      m_MovieStartTime(static_cast<float>(GetMonotonicTimeSeconds()))
{
}

void CancelMovieView::touchesEnded(const std::vector<const ui::Touch*>&, const ui::TouchEvent&)
{
    // A touch that ends 0.3 s after construction is dropped; at 0.6 s it counts.
    if (static_cast<float>(GetMonotonicTimeSeconds()) - m_MovieStartTime < kIgnoredTouchSeconds)
        return;
    // Leaving the window may let go of the last reference to this view.
    const std::shared_ptr<ui::View> keepAlive = shared_from_this();
    // The view goes before stop(), which may finish the context and take the view away itself.
    removeFromSuperview();
    if (m_MoviePlayerContext != nullptr)
        m_MoviePlayerContext->stop();
}
