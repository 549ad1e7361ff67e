/*
 * Gives hosted answer views their common width and their way of reporting to the host.
 */
#include "app/screens/ContextDisplayViewController.h"

#include "app/dialog/Context.h"
#include "app/screens/IContextDisplayViewLoadedDelegate.h"

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"

namespace quorva {

ContextDisplayViewController::~ContextDisplayViewController() = default;

bool ContextDisplayViewController::deviceIsPad()
{
    return ui::Device::isPad();
}

float ContextDisplayViewController::widthOfView()
{
    if (!deviceIsPad())
        return 280;
    // Read anew on each call, so a view must ask again after a rotation.
    return ui::isLandscape(ui::Application::shared().statusBarOrientation()) ? 680 : 740;
}

void ContextDisplayViewController::tellHostingRowLoaded()
{
    if (delegate_)
        delegate_->finishedLoadingContext();
}

void ContextDisplayViewController::markContextComplete()
{
    // Set before the host is told, so that it finds the context complete.
    if (context_)
        context_->setStatus(1);
    tellHostingRowLoaded();
}

}  // namespace quorva
