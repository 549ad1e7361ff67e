/*
 * Plays back scripted replies in place of a network. Replies are queued by exact URL; a request is
 * recorded, takes the next reply for its URL and has its time-out applied. start() then delivers
 * the reply from a run loop timer, while fetchSynchronously() delivers it at once through a
 * collector. The mutex guards only the queues and the request record, and is released before a
 * client is called, so a client may start another request from its callback.
 */
#include "Frameworks/foundation/FakeURLTransport.h"

#include "Frameworks/foundation/URLSynchronousCollector.h"

namespace foundation {

namespace {

// The reply as the client will see it, with the time-out applied.
FakeURLTransport::Reply effectiveReply(FakeURLTransport::Reply reply, const URLRequest& request) {
    // A delay equal to the time-out already fails. With a time-out of 60 and a delay of 75, the
    // client gets TimedOut after 60.
    if (reply.delay >= request.timeoutInterval()) {
        return FakeURLTransport::Reply::error(URLError::TimedOut, request.timeoutInterval());
    }
    return reply;
}

// Calls the client in a fixed order: a failure alone, or the response, each chunk in turn and then
// the finish.
void sendReply(const FakeURLTransport::Reply& reply, const std::string& url, URLTransportClient& client) {
    if (reply.failure) {
        client.transportDidFail(URLError(*reply.failure, url));
        return;
    }
    client.transportDidReceiveResponse(URLResponse(url, reply.statusCode, reply.headers));
    for (const auto& chunk : reply.chunks) client.transportDidReceiveData(Data(chunk.begin(), chunk.end()));
    client.transportDidFinish();
}

}  // namespace

// Cancelling invalidates the timer that would deliver the whole reply.
class FakeURLTransport::Task final : public URLTransportTask {
public:
    explicit Task(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) {}
    void cancel() override {
        if (timer_) timer_->invalidate();
    }

private:
    const std::shared_ptr<Timer> timer_;
};

FakeURLTransport::Reply FakeURLTransport::Reply::body(std::string text, int statusCode, TimeInterval delay) {
    Reply reply;
    reply.statusCode = statusCode;
    // An empty body adds no chunk, so the client gets a response and a finish with no data call
    // between.
    if (!text.empty()) reply.chunks.push_back(std::move(text));
    reply.delay = delay;
    return reply;
}

FakeURLTransport::Reply FakeURLTransport::Reply::error(URLError::Code code, TimeInterval delay) {
    Reply reply;
    reply.failure = code;
    reply.delay = delay;
    return reply;
}

FakeURLTransport::FakeURLTransport(std::shared_ptr<RunLoop> loop) : loop_(std::move(loop)) {}

void FakeURLTransport::addReply(std::string url, Reply reply) {
    std::lock_guard guard(mutex_);
    replies_[std::move(url)].push_back(std::move(reply));
}

std::vector<URLRequest> FakeURLTransport::requests() const {
    std::lock_guard guard(mutex_);
    return requests_;
}

FakeURLTransport::Reply FakeURLTransport::replyFor(const URLRequest& request) {
    std::lock_guard guard(mutex_);
    requests_.push_back(request);
    auto found = replies_.find(request.url());
    if (found == replies_.end() || found->second.empty()) return Reply::error(URLError::CannotConnectToHost);
    auto& queue = found->second;
    Reply reply = queue.front();
    // The last reply stays queued and answers all later requests for this URL. With replies A and
    // B, the requests get A, B, B and so on.
    if (queue.size() > 1) queue.pop_front();
    return effectiveReply(std::move(reply), request);
}

std::shared_ptr<URLTransportTask> FakeURLTransport::start(const URLRequest& request,
                                                          std::shared_ptr<URLTransportClient> client) {
    const Reply reply = replyFor(request);
    RunLoop& loop = loop_ ? *loop_ : RunLoop::main();
    // The block holds its own copies of the reply and URL, since the request may be gone when the
    // timer fires, and it shares ownership of the client.
    auto timer = loop.performAfterDelay(reply.delay, [reply, url = request.url(), client] {
        sendReply(reply, url, *client);
    });
    return std::make_shared<Task>(std::move(timer));
}

URLSynchronousReply FakeURLTransport::fetchSynchronously(const URLRequest& request) {
    URLSynchronousCollector collector;
    // The delay is not waited for here; it matters only in turning the reply into a time-out.
    sendReply(replyFor(request), request.url(), collector);
    return collector.wait();
}

}  // namespace foundation
