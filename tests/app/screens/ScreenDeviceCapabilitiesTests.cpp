/*
 * Checks that the screens and the dialog engine work from one set of device facts. The single test
 * installs a pad with texting switched off, reads the answers through IDeviceCapabilities, then
 * installs a phone without services.
 */
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

TEST_F(ScreensTest, TheDialogEngineReadsTheDeviceTheScreensShow)
{
    FakeDevice services;
    services.texts = false;
    services.pad = false;  // the host's own idea of the kind does not count
    ScreenDeviceCapabilities::installForDevice(ui::DeviceFacts::pad(), std::make_shared<FakeDevice>(services));
    const IDeviceCapabilities& device = IDeviceCapabilities::current();
    EXPECT_TRUE(ui::Device::isPad());
    EXPECT_TRUE(device.isPad());
    EXPECT_FALSE(device.canSendText());
    EXPECT_TRUE(device.canSendMail());
    EXPECT_FALSE(device.statusBarIsLandscape());
    // The reference was taken before this rotation, so the changed answer shows that the
    // orientation is looked up at each call, not copied at install.
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(device.statusBarIsLandscape());
    EXPECT_EQ(device.systemVersion(), ui::Device::current().systemVersion);

    // A second install replaces the first, so current() is asked again here.
    ScreenDeviceCapabilities::installForDevice(ui::DeviceFacts::phone(), nullptr);
    EXPECT_FALSE(IDeviceCapabilities::current().isPad());
    EXPECT_FALSE(IDeviceCapabilities::current().canOpenURL("tel://1")) << "no services: nothing can be opened";
}

}  // namespace
}  // namespace quorva::test
