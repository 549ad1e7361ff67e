#include "Classes/EAGLView.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

EAGLView::EAGLView(ui::Rect frame) : ui::View(frame)
{
    updateLayerBounds();
}

void EAGLView::updateLayerBounds()
{
    m_Layer.boundsWidth = bounds().size.width;
    m_Layer.boundsHeight = bounds().size.height;
}

void EAGLView::touchesBegan(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event)
{
    PlayerTouchesBegan(touches, event);
}

void EAGLView::touchesMoved(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event)
{
    PlayerTouchesMoved(touches, event);
}

void EAGLView::touchesEnded(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event)
{
    PlayerTouchesEnded(touches, event);
}

void EAGLView::touchesCancelled(const std::vector<const ui::Touch*>& touches, const ui::TouchEvent& event)
{
    PlayerTouchesCancelled(touches, event);
}
