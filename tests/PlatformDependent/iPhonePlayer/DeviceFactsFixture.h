#pragma once
// Tests that change the device the player runs on. Each starts from a cache
// as empty as a fresh run's and puts the device, the idle timer and the
// link-address reader back afterwards.

#include <gtest/gtest.h>

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "PlatformDependent/iPhonePlayer/DeviceFactCache.h"
#include "PlatformDependent/iPhonePlayer/LinkAddress.h"

class DeviceFactsTest : public ::testing::Test
{
protected:
    void SetUp() override { ForgetCachedDeviceFacts(); }
    void TearDown() override
    {
        ui::Device::setCurrent(m_SavedFacts);
        ui::Application::shared().setIdleTimerDisabled(false);
        SetLinkAddressReader(nullptr);
        ForgetCachedDeviceFacts();
    }

    // The device a fresh run starts on; what it reads later stays cached.
    template <class Change> void RunOn(Change change)
    {
        ui::DeviceFacts facts = m_SavedFacts;
        change(facts);
        ui::Device::setCurrent(facts);
        ForgetCachedDeviceFacts();
    }
    // The device changes under a running player.
    template <class Change> void ChangeDevice(Change change)
    {
        ui::DeviceFacts facts = ui::Device::current();
        change(facts);
        ui::Device::setCurrent(facts);
    }

private:
    ui::DeviceFacts m_SavedFacts = ui::Device::current();
};
