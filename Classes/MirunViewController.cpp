/*
 * Passes window turns on to the engine and to the overlay, holding neither the GL view nor the
 * overlay through an owning member of its own.
 */
#include "Classes/MirunViewController.h"

#include "Classes/EAGLView.h"
#include "Classes/ScreenOrientation.h"

void MirunViewController::setGLView(std::shared_ptr<EAGLView> view)
{
    // The plain pointer is taken before the move empties the argument; setView receives the
    // ownership.
    m_GLView = view.get();
    setView(std::move(view));
}

void MirunViewController::willRotateToInterfaceOrientationDuration(ui::InterfaceOrientation orientation,
                                                                   double duration)
{
    if (const std::shared_ptr<ui::ViewController> overlay = m_Overlay.lock())
        overlay->willRotateToInterfaceOrientationDuration(orientation, duration);
}

void MirunViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from)
{
    // The engine takes the turn first, so the overlay is told once the surface already fits the
    // new bounds.
    if (m_GLView != nullptr)
        ApplyInterfaceTurn(*m_GLView, static_cast<int>(ui::Application::shared().statusBarOrientation()));
    if (const std::shared_ptr<ui::ViewController> overlay = m_Overlay.lock())
        overlay->didRotateFromInterfaceOrientation(from);
}
