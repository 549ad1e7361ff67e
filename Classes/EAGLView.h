#pragma once

#include <vector>

#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/ui/TouchEvent.h"
#include "Frameworks/ui/View.h"

// The GL view: its layer is the main surface's drawable, and what the surface
// presents is the picture the view shows under the overlay.
class EAGLView : public ui::View
{
public:
    explicit EAGLView(ui::Rect frame);

    EAGLLayer& eaglLayer() { return m_Layer; }
    // The layer takes the view's bounds, as a layer follows its view.
    void updateLayerBounds();
    bool prefersStatusBarHidden() const { return true; }
    bool hasGLLayer() const override { return true; }
    // The picture last presented into the layer, stretched over the bounds;
    // nothing while none was presented.
    void drawRect(cairo_t* cr, ui::Rect rect) override;

    // The touches go to the engine as they come, in the view's points.
    bool takesTouchSequences() const override { return true; }
    void touchesBegan(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event) override;

private:
    EAGLLayer m_Layer;
};
