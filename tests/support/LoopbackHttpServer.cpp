/*
 * Runs an httplib server on a thread of its own and answers requests from a table of prepared
 * replies. The constructor sends the verbs it handles, on any path, to answer(), which records the
 * request, looks up its reply and sends it. One mutex guards the routes, the recorded requests and
 * the stop flag, since httplib calls answer() on its own threads while the test uses the object.
 * start() must come before url(), which needs the bound port.
 */
#include "tests/support/LoopbackHttpServer.h"

#include "tests/support/SelfSignedCertificate.h"
#include "Frameworks/foundation/Base64.h"

#include <httplib.h>

#include <atomic>
#include <chrono>

namespace quorva::testing {

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::withBody(std::string body, int status, double delaySeconds) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.delaySeconds = delaySeconds;
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer(Security security) {
    if (security == Security::SelfSignedTLS) {
        certificate_ = std::make_unique<SelfSignedCertificate>();
        // server_ is declared after certificate_ and so destroyed before it, which keeps the key
        // and certificate alive as long as the server.
        server_ = std::make_unique<httplib::SSLServer>(certificate_->certificate(), certificate_->privateKey());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        answer(request, response);
    };
    // One request per connection: a client's idle keep-alive connection
    // would otherwise hold stop() up until the server's keep-alive time-out.
    server_->set_keep_alive_max_count(1);
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
    server_->Options(".*", handler);
}

LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

void LoopbackHttpServer::route(const std::string& method, const std::string& path, Reply reply) {
    std::lock_guard guard(mutex_);
    routes_[{method, path}] = std::move(reply);
}

void LoopbackHttpServer::start() {
    if (listener_.joinable()) return;
    {
        std::lock_guard guard(mutex_);
        stopRequested_ = false;
    }
    // Binding here rather than on the thread means port_ is set before start() returns, so url()
    // can be used at once.
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The socket listens from here on: connections wait in its backlog until
    // the accept loop runs.
    listener_ = std::thread([this] { server_->listen_after_bind(); });
}

void LoopbackHttpServer::stop() {
    if (!listener_.joinable()) return;
    {
        std::lock_guard guard(mutex_);
        stopRequested_ = true;
    }
    stopping_.notify_all();
    // stop() only reaches a server whose accept loop has begun; keep asking
    // until the listener thread is through.
    std::atomic<bool> finished{false};
    // A thread join has no time-out, so a helper does it while this thread repeats the stop. Once
    // joined, listener_ is no longer joinable: a second stop() returns early, and start() may run
    // again.
    std::thread joiner([&] {
        listener_.join();
        finished = true;
    });
    while (!finished) {
        server_->stop();
        std::unique_lock lock(mutex_);
        stopping_.wait_for(lock, std::chrono::milliseconds(10));
    }
    joiner.join();
}

std::string LoopbackHttpServer::url(const std::string& pathAndQuery) const {
    const char* scheme = certificate_ ? "https" : "http";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

std::vector<LoopbackHttpServer::RecordedRequest> LoopbackHttpServer::requests() const {
    std::lock_guard guard(mutex_);
    return requests_;
}

// Returns true when the whole delay has passed and false when stop() cut it short. The wait gives
// up mutex_, so other requests are still recorded meanwhile; the caller must not hold it.
bool LoopbackHttpServer::holdBack(double seconds) {
    std::unique_lock lock(mutex_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    return !stopping_.wait_until(lock, until, [this] { return stopRequested_; });
}

void LoopbackHttpServer::answer(const httplib::Request& request, httplib::Response& response) {
    Reply reply;
    bool found = false;
    {
        std::lock_guard guard(mutex_);
        RecordedRequest recorded{request.method, request.target, {}, request.body, {}};
        for (const auto& [name, value] : request.headers) recorded.headers.emplace(name, value);
        for (const auto& [name, part] : request.files)
            recorded.formParts.push_back({part.name, part.filename, part.content_type, part.content});
        // Recorded before the lookup, so requests that end in 404 or 401 show up in requests()
        // too.
        requests_.push_back(std::move(recorded));
        // path has no query: a request for /a?x=1 is recorded with that target but matches the
        // route /a.
        const auto route = routes_.find({request.method, request.path});
        if (route != routes_.end()) {
            reply = route->second;
            found = true;
        }
    }
    if (!found) {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    // With a:b as credentials, only the header value "Basic YTpi" passes. This comes before the
    // delay, so a refusal is sent at once.
    if (!reply.basicCredentials.empty() &&
        request.get_header_value("Authorization") != "Basic " + foundation::base64Encode(reply.basicCredentials)) {
        response.status = 401;
        response.set_header("WWW-Authenticate", "Basic realm=\"quorva\"");
        response.set_content("unauthorized", "text/plain");
        return;
    }
    if (reply.delaySeconds > 0 && !holdBack(reply.delaySeconds)) {
        response.status = 503;
        return;
    }
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) response.set_header(name, value);
    if (reply.chunks.empty()) {
        response.set_content(reply.body, reply.contentType);
        return;
    }
    if (reply.chunksWithLength) {
        std::size_t length = 0;
        for (const std::string& chunk : reply.chunks) length += chunk.size();
        // httplib calls the provider until length bytes are written; next keeps its value in the
        // mutable lambda between calls. Chunks "ab", "" and "cde" give a length of 5 and two
        // writes.
        response.set_content_provider(
            length, reply.contentType,
            [chunks = reply.chunks, next = std::size_t{0}](std::size_t, std::size_t, httplib::DataSink& sink) mutable {
                // Empty chunks would send nothing and be asked for again.
                while (next < chunks.size() && chunks[next].empty()) ++next;
                if (next == chunks.size()) return false;
                const auto& chunk = chunks[next++];
                return sink.write(chunk.data(), chunk.size());
            });
        return;
    }
    response.set_chunked_content_provider(
        reply.contentType, [chunks = reply.chunks, next = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
            if (next < chunks.size()) {
                const auto& chunk = chunks[next++];
                sink.write(chunk.data(), chunk.size());
            } else {
                // Without done() the chunked body would never end, since returning true asks for
                // another call.
                sink.done();
            }
            return true;
        });
}

}  // namespace quorva::testing
