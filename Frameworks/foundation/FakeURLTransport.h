#pragma once
// An in-process transport for unit tests: each URL gets canned replies, sent
// after a delay measured on a run loop's clock (a virtual clock in tests), so
// web flows run without a network and without waiting.
//
// Replies registered for one URL are used in turn; the last one keeps being
// used. A URL with no reply fails as if no server listened. A reply slower
// than the request's time-out fails as timed out when the time-out passes.
// Every request is recorded for the test to inspect.

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/URLTransport.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {

class FakeURLTransport final : public URLTransport {
public:
    struct Reply {
        int statusCode = 200;
        HTTPHeaderFields headers;
        std::vector<std::string> chunks;  // the body, in the pieces the delegate sees
        TimeInterval delay = 0;
        std::optional<URLError::Code> failure;  // fail with this instead of replying

        static Reply body(std::string text, int statusCode = 200, TimeInterval delay = 0);
        static Reply error(URLError::Code code, TimeInterval delay = 0);
    };

    // Delays run on loop's clock; without one, on the main loop's at the time
    // of each request.
    explicit FakeURLTransport(std::shared_ptr<RunLoop> loop = nullptr);

    void addReply(std::string url, Reply reply);
    std::vector<URLRequest> requests() const;

    std::shared_ptr<URLTransportTask> start(const URLRequest& request,
                                            std::shared_ptr<URLTransportClient> client) override;
    // Answers at once: nobody runs the loop while the caller blocks. A reply
    // slower than the time-out still fails as timed out.
    URLSynchronousReply fetchSynchronously(const URLRequest& request) override;

private:
    class Task;

    // Records the request and picks its reply (a failure when none is set).
    Reply replyFor(const URLRequest& request);

    const std::shared_ptr<RunLoop> loop_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<Reply>> replies_;
    std::vector<URLRequest> requests_;
};

}  // namespace foundation
