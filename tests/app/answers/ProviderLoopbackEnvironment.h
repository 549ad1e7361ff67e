#pragma once
// Providers over a real socket: a loopback server stands in for every
// outside service, the libcurl transport carries the requests, and a main
// run loop on the real clock delivers the replies.

#include "tests/app/answers/ProviderTestEnvironment.h"
#include "tests/support/LoopbackHttpServer.h"
#include "Frameworks/foundation/DeploymentSettings.h"

namespace quorva::test {

class ProviderLoopbackEnvironment : public ProviderTest {
protected:
    void SetUp() override {
        previousLoop_ = foundation::RunLoop::setMain(foundation::RunLoop::create());
        previousTransport_ = foundation::URLTransport::setShared(nullptr);
        FakeDevice().install();
        AppController::shared().setCurrentLocation(std::nullopt);
    }

    void TearDown() override {
        server.stop();
        foundation::DeploymentSettings::setCurrent(nullptr);
        IDeviceCapabilities::install(nullptr);
        foundation::URLTransport::setShared(previousTransport_);
        foundation::RunLoop::setMain(previousLoop_);
    }

    // Every service at the server, with credentials of its own.
    void startServer() {
        server.start();
        auto settings = std::make_shared<foundation::DeploymentSettings>();
        settings->pointEveryServiceAt(server.url(""));
        settings->setValue(foundation::DeploymentSettings::kKnowledgeEngine, foundation::DeploymentSettings::kAppId, "LOOPBK-0000000001");
        settings->setValue(foundation::DeploymentSettings::kDirectAnswer, foundation::DeploymentSettings::kAccountId, "loop_account1");
        settings->setValue(foundation::DeploymentSettings::kDirectAnswer, foundation::DeploymentSettings::kPassword, "looppassword0001");
        foundation::DeploymentSettings::setCurrent(settings);
    }

    // Waits (bounded) for the provider's report.
    bool waitForReport() {
        return foundation::RunLoop::main().runUntil([&] { return !question.reports.empty(); }, 20);
    }

    quorva::testing::LoopbackHttpServer server;

private:
    std::shared_ptr<foundation::RunLoop> previousLoop_;
    std::shared_ptr<foundation::URLTransport> previousTransport_;
};

}  // namespace quorva::test
