#pragma once
// What a provider test runs in: a main run loop on a virtual clock, the fake
// transport, deployment settings pointing at test hosts, a phone without a
// location fix, and a question stand-in that records every report.

#include "app/answers/Answer.h"
#include "app/answers/IQuestionParserDelegate.h"
#include "app/host/AppController.h"
#include "tests/app/dialog/FakeDevice.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quorva::test {

struct RecordedReport {
    std::shared_ptr<Answer> answer;
    int api = -1;
    bool desperate = false;
};

class ReportRecorder final : public IQuestionParserDelegate {
public:
    void didParseResponseFromAPI(const std::shared_ptr<Answer>& answer, int api) override {
        reports.push_back({answer, api, false});
    }
    void didParseDesperateAnswerResponseFromAPI(const std::shared_ptr<Answer>& answer, int api) override {
        reports.push_back({answer, api, true});
    }

    std::vector<RecordedReport> reports;
};

inline std::string readFixture(const std::string& name) {
    std::ifstream file(std::string(QUORVA_FIXTURES_DIR) + "/answers/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What every provider test has, on the fake transport or over a real socket:
// a question stand-in and a way to ask a new provider.
class ProviderTest : public ::testing::Test {
protected:
    // A new provider that reports to the question stand-in, asked text.
    template <class Provider>
    std::shared_ptr<Provider> ask(const std::string& text, bool desperate = false) {
        auto provider = std::make_shared<Provider>();
        provider->setDelegate(&question);
        provider->setDesperateAnswer(desperate);
        provider->askQuestion(text);
        return provider;
    }

    ReportRecorder question;
};

class ProviderTestEnvironment : public ProviderTest {
protected:
    void SetUp() override {
        previousLoop_ = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
        previousTransport_ = foundation::URLTransport::setShared(transport);
        installDevice(false);
        AppController::shared().setCurrentLocation(std::nullopt);
        auto settings = std::make_shared<foundation::DeploymentSettings>();
        settings->setValue(foundation::DeploymentSettings::kKnowledgeEngine, foundation::DeploymentSettings::kHost, "http://knowledge.test");
        settings->setValue(foundation::DeploymentSettings::kKnowledgeEngine, foundation::DeploymentSettings::kAppId, "ABCDEF-1234567890");
        settings->setValue(foundation::DeploymentSettings::kImageSearch, foundation::DeploymentSettings::kHost, "https://images.test/");
        settings->setValue(foundation::DeploymentSettings::kDirectAnswer, foundation::DeploymentSettings::kHost, "https://answers.test");
        settings->setValue(foundation::DeploymentSettings::kDirectAnswer, foundation::DeploymentSettings::kAccountId, "account_name1");
        settings->setValue(foundation::DeploymentSettings::kDirectAnswer, foundation::DeploymentSettings::kPassword, "secretpassword12");
        foundation::DeploymentSettings::setCurrent(settings);
    }

    void TearDown() override {
        foundation::DeploymentSettings::setCurrent(nullptr);
        IDeviceCapabilities::install(nullptr);
        foundation::URLTransport::setShared(previousTransport_);
        foundation::RunLoop::setMain(previousLoop_);
    }

    static void installDevice(bool pad) {
        FakeDevice device;
        device.pad = pad;
        device.install();
    }

    // Runs the loop until nothing is left to do.
    void settle() { foundation::RunLoop::main().runFor(120); }

    // The next case of a table starts with no reports and a transport that
    // has neither replies nor requests.
    void startCase() {
        question.reports.clear();
        transport = std::make_shared<foundation::FakeURLTransport>();
        foundation::URLTransport::setShared(transport);
    }

    // The one report of a new provider asked text, on a fresh transport that
    // answers url with reply.
    template <class Provider>
    RecordedReport onlyReportFor(const std::string& text, const std::string& url,
                                 const foundation::FakeURLTransport::Reply& reply, bool desperate = false) {
        startCase();
        transport->addReply(url, reply);
        const auto provider = ask<Provider>(text, desperate);
        settle();
        EXPECT_EQ(question.reports.size(), 1u);
        return question.reports.empty() ? RecordedReport{} : question.reports.front();
    }

    // Replaces one deployment setting for the rest of the test.
    static void changeSetting(const std::string& service, const std::string& key, const std::string& value) {
        auto settings = std::make_shared<foundation::DeploymentSettings>(*foundation::DeploymentSettings::current());
        settings->setValue(service, key, value);
        foundation::DeploymentSettings::setCurrent(settings);
    }

    std::vector<std::string> requestedURLs() const {
        std::vector<std::string> urls;
        for (const auto& request : transport->requests()) urls.push_back(request.url());
        return urls;
    }

    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::FakeURLTransport> transport = std::make_shared<foundation::FakeURLTransport>();

private:
    std::shared_ptr<foundation::RunLoop> previousLoop_;
    std::shared_ptr<foundation::URLTransport> previousTransport_;
};

}  // namespace quorva::test
