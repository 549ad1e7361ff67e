#pragma once
// Where the encyclopedia and chat provider tests run: the provider test
// environment (virtual clock, fake transport) with the encyclopedia and chat
// hosts added, a bundle with the look-up phrases and a failure phrase, and an
// online model whose chat switch the test chooses.

#include "app/dialog/Settings.h"
#include "tests/app/answers/ProviderLoopbackEnvironment.h"
#include "tests/app/answers/ProviderTestEnvironment.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "Frameworks/foundation/DeploymentSettings.h"

#include <memory>
#include <optional>

namespace quorva::test {

constexpr const char* kChatFailurePhrase = "Sorry, I lost my train of thought.";

class EncyclopediaAndChatTestEnvironment : public ProviderTestEnvironment {
protected:
    void SetUp() override {
        ProviderTestEnvironment::SetUp();
        changeSetting(foundation::DeploymentSettings::kEncyclopedia, foundation::DeploymentSettings::kHost, "http://encyclopedia.test");
        changeSetting(foundation::DeploymentSettings::kChatService, foundation::DeploymentSettings::kHost, "https://chat.test");
        changeSetting(foundation::DeploymentSettings::kAlanBot, foundation::DeploymentSettings::kHost, "https://alan.test");
        changeSetting(foundation::DeploymentSettings::kChatBotHosting, foundation::DeploymentSettings::kHost, "https://bots.test");
        changeSetting(foundation::DeploymentSettings::kChatBotHosting, foundation::DeploymentSettings::kAliceBotId, "a1b2c3d4e5f60718");
        changeSetting(foundation::DeploymentSettings::kChatBotHosting, foundation::DeploymentSettings::kLeeBotId, "0f1e2d3c4b5a6978");
        bundle.writeList("WikipediaSearchPhrases", {"who (is|was)", "what (is|are)", "tell me about"});
        bundle.writeList("ChatBotFailure", {kChatFailurePhrase});
        useModel(true);
    }

    void TearDown() override {
        model.reset();
        ProviderTestEnvironment::TearDown();
    }

    void useModel(bool chatEnabled) {
        model.reset();
        model.emplace(true, foundation::Dictionary{{Settings::chatEnabledKey, chatEnabled}});
    }

    TemporaryBundle bundle;
    std::optional<TemporaryModel> model;
};

// Real sockets against one local server standing in for every service, with
// the same bundle and an online model with chat switched on.
class EncyclopediaAndChatLoopbackEnvironment : public ProviderLoopbackEnvironment {
protected:
    void SetUp() override {
        ProviderLoopbackEnvironment::SetUp();
        startServer();
        bundle.writeList("WikipediaSearchPhrases", {"who (is|was)"});
        bundle.writeList("ChatBotFailure", {kChatFailurePhrase});
    }

    TemporaryBundle bundle;
    TemporaryModel model{true};
};

}  // namespace quorva::test
