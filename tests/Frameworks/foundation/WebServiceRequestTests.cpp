/*
 * Checks what a web service request hands to its completion when the server answers with an error
 * status or the connection fails. The fixture swaps in a main loop on a virtual clock and a fake
 * transport, and restores the earlier ones afterwards. One helper registers a reply, starts the
 * request, runs the loop and returns every completion it saw.
 */
#include "Frameworks/foundation/WebServiceRequest.h"

#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation {
namespace {

class WebServiceRequestTests : public ::testing::Test {
protected:
    void SetUp() override {
        previousLoop_ = RunLoop::setMain(RunLoop::create(std::make_shared<VirtualClock>()));
        previousTransport_ = URLTransport::setShared(transport_);
    }
    void TearDown() override {
        URLTransport::setShared(previousTransport_);
        RunLoop::setMain(previousLoop_);
    }

    // Every completion of one request answered with reply.
    std::vector<std::optional<std::string>> completionsFor(const FakeURLTransport::Reply& reply,
                                                           WebServiceRequest::ErrorStatus errorStatus) {
        // A fresh address per case: the fake keeps answering an address the same way.
        const std::string url = "http://service.test/q" + std::to_string(++cases_);
        transport_->addReply(url, reply);
        std::vector<std::optional<std::string>> completions;
        // The request is held until the loop has run. Its callback writes to the local list by
        // reference, so it must not be called after this function returns.
        const auto request = WebServiceRequest::start(
            std::optional<std::string>(url),
            [&](std::optional<Data> body) {
                completions.push_back(body ? std::optional<std::string>(std::string(body->begin(), body->end()))
                                           : std::nullopt);
            },
            errorStatus);
        // Runs for a fixed time instead of stopping at the first completion, so a second, unwanted
        // one would also land in the list.
        RunLoop::main().runFor(120);
        return completions;
    }

    std::shared_ptr<FakeURLTransport> transport_ = std::make_shared<FakeURLTransport>();
    int cases_ = 0;

private:
    std::shared_ptr<RunLoop> previousLoop_;
    std::shared_ptr<URLTransport> previousTransport_;
};

TEST_F(WebServiceRequestTests, ErrorStatusFailsUnlessTheCallerAsksForItsBody) {
    using Completions = std::vector<std::optional<std::string>>;
    const auto errorPage = FakeURLTransport::Reply::body("{\"status\":\"REQUEST_DENIED\"}", 403);
    // Exactly one completion is expected, and it is empty: the 403 counts as a failure although a
    // body came with it.
    EXPECT_EQ(completionsFor(errorPage, WebServiceRequest::ErrorStatus::Fails), Completions{std::nullopt});
    EXPECT_EQ(completionsFor(errorPage, WebServiceRequest::ErrorStatus::HandsBackBody),
              Completions{"{\"status\":\"REQUEST_DENIED\"}"});
    // A dropped connection has no body to hand back.
    EXPECT_EQ(completionsFor(FakeURLTransport::Reply::error(URLError::CannotConnectToHost),
                             WebServiceRequest::ErrorStatus::HandsBackBody),
              Completions{std::nullopt});
}

}  // namespace
}  // namespace foundation
