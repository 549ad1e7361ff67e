#pragma once
// Local stand-ins for the outside services the answer providers ask (the
// knowledge engine, the web image search, the direct-answer service, the
// encyclopedia and the app's own chat service) and those the device actions
// reach (web search, encyclopedia pages, the video feed and the social
// network's login dialog and wall), the speech services (recognition, its
// key endpoint and the two voices), and the place, movie and route services,
// all on one HTTP server on 127.0.0.1. Point every service at baseURL() and the app answers questions
// without the internet.
//
// Requests are served on the server's own threads; the record of requests
// may be read from any thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace quorva::fakeservices {

class FakeServices {
public:
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    // Listens on port (0: one the system picks) and answers once this
    // returns; false when the port cannot be had.
    bool start(int port = 0);
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>".
    std::string baseURL() const;
    // Path and query of every request so far, in arrival order.
    std::vector<std::string> requests() const;
    // Whether the social network's login dialog approves (the default) or
    // the user refuses.
    void setLoginApproved(bool approved) { loginApproved_ = approved; }

private:
    void installRoutes();
    void installActionRoutes();
    void installSpeechRoutes();
    void installPlaceRoutes();
    void record(const std::string& target);

    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    // Set when the accept loop has returned, so start() never waits on a loop
    // that ended before it was seen running.
    std::atomic<bool> listenerEnded_{false};
    int port_ = 0;
    std::atomic<bool> loginApproved_{true};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace quorva::fakeservices
