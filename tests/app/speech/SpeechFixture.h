/*
 * Swaps the process-wide run loop, URL transport, defaults path, key store path and deployment
 * settings for private ones before a case and puts them back afterwards. Cases register replies on
 * the fake transport, let the main loop run with runUntil, then read what was asked through
 * requestsTo. A fixture that overrides SetUp or TearDown has to call the one here, because
 * TearDown restores what SetUp saved.
 */
#pragma once
// The world a speech test runs in: its own main run loop, a fake web, the
// deployment's speech hosts on that fake web, and private user defaults and
// key store.

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/security/KeyStore.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quorva::test {

inline constexpr const char* kSpeechHost = "http://speech.test";
inline constexpr const char* kStoredKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";  // 39
// Built from the same key that SetUp stores, so a reply registered here is found when the key
// travels from the store into the address.
inline const std::string kRecognitionV2URL = std::string(kSpeechHost) +
                                             "/speech-api/v2/recognize?output=json&lang=en-US&key=" + kStoredKey +
                                             "&client=chromium&maxresults=1";
inline const std::string kRecognitionV1URL =
    std::string(kSpeechHost) + "/speech-api/v1/recognize?xjerr=1&client=chromium&lang=en-US";

class SpeechFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setMain and setShared hand back what they replace; TearDown needs both.
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create());
        previousTransport = foundation::URLTransport::setShared(transport);
        foundation::UserDefaults::setStandardPath(folder.file("defaults.json"));
        security::KeyStore::setSharedPath(folder.file("keys.json"));
        // Comes after setSharedPath so that the key lands in this case's folder.
        security::KeyStore::shared().setSecret("kSpeechServiceKey", kStoredKey);
        auto settings = std::make_shared<foundation::DeploymentSettings>();
        settings->pointEveryServiceAt(kSpeechHost);
        settings->setValue(foundation::DeploymentSettings::kMicrosoftSpeech, foundation::DeploymentSettings::kAppId,
                           "0123456789ABCDEF0123456789ABCDEF01234567");
        foundation::DeploymentSettings::setCurrent(settings);
    }
    void TearDown() override
    {
        foundation::DeploymentSettings::setCurrent(nullptr);
        security::KeyStore::setSharedPath(security::KeyStore::defaultPath());
        foundation::UserDefaults::setStandardPath(foundation::UserDefaults::defaultPath());
        foundation::URLTransport::setShared(previousTransport);
        foundation::RunLoop::setMain(previousLoop);
    }

    // Replies registered for one address are used in turn: a fresh fake web
    // starts a case with none.
    void useNewTransport()
    {
        // previousTransport is left alone, so TearDown still restores the one from before the
        // case.
        transport = std::make_shared<foundation::FakeURLTransport>();
        foundation::URLTransport::setShared(transport);
    }

    // The limit turns a reply that never comes into a false result, which callers assert on,
    // instead of an endless wait.
    bool runUntil(const std::function<bool()>& done) { return foundation::RunLoop::main().runUntil(done, 5); }

    // Matches by prefix and keeps the order in which the transport lists its requests. The result
    // is empty when nothing matches, so front() needs at least one match.
    std::vector<foundation::URLRequest> requestsTo(const std::string& prefix) const
    {
        std::vector<foundation::URLRequest> found;
        for (const foundation::URLRequest& request : transport->requests())
            if (request.url().starts_with(prefix))
                found.push_back(request);
        return found;
    }

    TemporaryDirectory folder;
    std::shared_ptr<foundation::FakeURLTransport> transport = std::make_shared<foundation::FakeURLTransport>();
    std::shared_ptr<foundation::RunLoop> previousLoop;
    std::shared_ptr<foundation::URLTransport> previousTransport;
};

}  // namespace quorva::test
