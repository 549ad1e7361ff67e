#include "Classes/EAGLView.h"

EAGLView::EAGLView(ui::Rect frame) : ui::View(frame)
{
    updateLayerBounds();
}

void EAGLView::updateLayerBounds()
{
    m_Layer.boundsWidth = bounds().size.width;
    m_Layer.boundsHeight = bounds().size.height;
}
