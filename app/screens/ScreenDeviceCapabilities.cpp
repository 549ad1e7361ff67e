/*
 * Answers device questions from the ui state at the moment of asking, so a change of device facts
 * or status bar shows at the next call.
 */
#include "app/screens/ScreenDeviceCapabilities.h"

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"

namespace quorva {

void ScreenDeviceCapabilities::installForDevice(const ui::DeviceFacts& facts,
                                                std::shared_ptr<const IDeviceCapabilities> services)
{
    ui::Device::setCurrent(facts);
    // One instance is installed for both interfaces, so the dialog engine and the composers get
    // the same answers.
    const auto device = std::make_shared<ScreenDeviceCapabilities>(std::move(services));
    IDeviceCapabilities::install(device);
    compose::ComposerAvailability::install(device);
}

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
