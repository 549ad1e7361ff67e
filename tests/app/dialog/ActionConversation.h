#pragma once
// A conversation for device-action tests: a handler over a private model, a
// device that can do everything, services settings naming a test host for
// each device-action service, and a record of what the handler reported
// and of the actions handed to the screen.

#include "app/dialog/ContextHandler.h"
#include "tests/app/dialog/ActionRecorder.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/dialog/TestContexts.h"
#include "Frameworks/foundation/DeploymentSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorva::test {

class ActionConversation : public ::testing::Test {
protected:
    using Events = std::vector<std::string>;

    explicit ActionConversation(bool online = true) : model(online) {}

    void SetUp() override
    {
        FakeDevice().install();
        handler->setDelegate(&delegate);
        using Settings = foundation::DeploymentSettings;
        auto settings = std::make_shared<Settings>();
        settings->setValue(Settings::kWebSearch, Settings::kHost, "http://search.test");
        settings->setValue(Settings::kEncyclopedia, Settings::kHost, "http://encyclopedia.test/");
        settings->setValue(Settings::kVideoFeed, Settings::kHost, "http://videos.test");
        Settings::setCurrent(settings);
    }
    void TearDown() override
    {
        IDeviceCapabilities::install(nullptr);
        foundation::DeploymentSettings::setCurrent(nullptr);
    }

    Events say(const std::string& words)
    {
        events().clear();
        handler->provideInput(words);
        return events();
    }

    // What the handler reported last for these words.
    std::string lastEvent(const std::string& words)
    {
        const Events reported = say(words);
        return reported.empty() ? "nothing" : reported.back();
    }

    TemporaryModel model;
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    RecordingDelegate delegate;
    ActionRecorder actions;
};

}  // namespace quorva::test
