#include "app/screens/ScreenDeviceCapabilities.h"

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"

namespace quorva {

bool ScreenDeviceCapabilities::isPad() const
{
    return ui::Device::isPad();
}

std::string ScreenDeviceCapabilities::systemVersion() const
{
    return ui::Device::current().systemVersion;
}

bool ScreenDeviceCapabilities::statusBarIsLandscape() const
{
    return ui::isLandscape(ui::Application::shared().statusBarOrientation());
}

}  // namespace quorva
