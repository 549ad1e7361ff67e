/*
 * Pulls the session's current picture each time it is drawn and leaves the scaling to ImageView.
 * It gets no word of new frames, so what it shows is as fresh as its last draw.
 */
#include "Frameworks/media/CaptureVideoPreviewLayer.h"

namespace media {

const ui::Color CaptureVideoPreviewLayer::kIdleColour{0.25f, 0.27f, 0.3f, 1};

CaptureVideoPreviewLayer::CaptureVideoPreviewLayer(std::shared_ptr<CaptureSession> session)
    : session_(std::move(session))
{
    // Seen whenever drawRect sets a null image.
    setBackgroundColor(kIdleColour);
}

void CaptureVideoPreviewLayer::setVideoGravity(VideoGravity gravity)
{
    gravity_ = gravity;
    // Filling by aspect keeps the picture's proportions; the other gravity stretches it to the
    // frame.
    setContentMode(gravity == VideoGravity::ResizeAspectFill ? ui::ViewContentMode::ScaleAspectFill
                                                             : ui::ViewContentMode::ScaleToFill);
}

void CaptureVideoPreviewLayer::drawRect(cairo_t* cr, ui::Rect rect)
{
    // The picture of the moment of drawing, as a live preview shows it.
    setImage(session_ ? session_->picture() : nullptr);
    ImageView::drawRect(cr, rect);
}

}  // namespace media
