#pragma once
// Shows what a capture session films, filling the frame as its gravity says;
// while the session shows nothing (stopped, no camera, a camera without a
// picture) the layer is a plain dusk grey.

#include "Frameworks/media/CaptureSession.h"
#include "Frameworks/ui/ImageView.h"

#include <memory>

namespace media {

enum class VideoGravity { ResizeAspectFill, Resize };

class CaptureVideoPreviewLayer : public ui::ImageView {
public:
    static const ui::Color kIdleColour;

    explicit CaptureVideoPreviewLayer(std::shared_ptr<CaptureSession> session);

    const std::shared_ptr<CaptureSession>& session() const { return session_; }
    VideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(VideoGravity gravity);
    void drawRect(cairo_t* cr, ui::Rect rect) override;

private:
    std::shared_ptr<CaptureSession> session_;
    VideoGravity gravity_ = VideoGravity::Resize;
};

}  // namespace media
