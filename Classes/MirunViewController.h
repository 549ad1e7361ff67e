#pragma once

#include <memory>
#include <string>

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/ViewController.h"

class EAGLView;

// The controller whose view is the GL view, the window's root: the engine
// presents its modal controllers on it. When the window turns, the GL view
// takes the turned bounds, the engine is told and its surface rebuilt, and
// the overlay lying over the GL view hears of the turn as a root controller
// would.
class MirunViewController : public ui::ViewController
{
public:
    std::string className() const override { return "MirunViewController"; }
    void setGLView(std::shared_ptr<EAGLView> view);
    void setOverlay(const std::shared_ptr<ui::ViewController>& overlay) { m_Overlay = overlay; }

    void willRotateToInterfaceOrientationDuration(ui::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

private:
    EAGLView* m_GLView = nullptr;
    std::weak_ptr<ui::ViewController> m_Overlay;
};
