#include "Frameworks/foundation/URLTransport.h"

#include "Frameworks/foundation/CurlURLTransport.h"

#include <condition_variable>
#include <mutex>

namespace foundation {

namespace {

std::mutex& sharedTransportMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<URLTransport>& sharedTransportSlot() {
    static std::shared_ptr<URLTransport> transport;
    return transport;
}

// Gathers a whole reply for a caller that waits for it.
class SynchronousCollector final : public URLTransportClient {
public:
    void transportDidReceiveResponse(URLResponse response) override {
        std::lock_guard guard(mutex_);
        reply_.response = std::move(response);
    }
    void transportDidReceiveData(Data chunk) override {
        std::lock_guard guard(mutex_);
        body_.insert(body_.end(), chunk.begin(), chunk.end());
    }
    void transportDidFinish() override {
        std::lock_guard guard(mutex_);
        reply_.data = std::move(body_);
        complete();
    }
    void transportDidFail(URLError error) override {
        std::lock_guard guard(mutex_);
        reply_.error = std::move(error);
        complete();
    }

    URLSynchronousReply wait() {
        std::unique_lock lock(mutex_);
        completed_.wait(lock, [this] { return done_; });
        return std::move(reply_);
    }

private:
    void complete() {
        done_ = true;
        completed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable completed_;
    URLSynchronousReply reply_;
    Data body_;
    bool done_ = false;
};

}  // namespace

std::shared_ptr<URLTransport> URLTransport::shared() {
    std::lock_guard guard(sharedTransportMutex());
    auto& transport = sharedTransportSlot();
    if (!transport) transport = std::make_shared<CurlURLTransport>();
    return transport;
}

std::shared_ptr<URLTransport> URLTransport::setShared(std::shared_ptr<URLTransport> transport) {
    std::lock_guard guard(sharedTransportMutex());
    auto& slot = sharedTransportSlot();
    auto previous = std::move(slot);
    slot = std::move(transport);
    return previous;
}

URLSynchronousReply URLTransport::fetchSynchronously(const URLRequest& request) {
    auto collector = std::make_shared<SynchronousCollector>();
    auto task = start(request, collector);
    return collector->wait();
}

}  // namespace foundation
