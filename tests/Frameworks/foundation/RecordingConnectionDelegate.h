/*
 * Turns connection callbacks into a list of short event strings, plus the body, response and error
 * that came with them. A test runs its loop until done is set, which both finishing and failing
 * do, and then compares the events with the expected sequence.
 */
#pragma once
// A connection delegate that writes down what it hears, for the URL tests.

#include "Frameworks/foundation/URLConnection.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace foundation::testing {

class RecordingConnectionDelegate : public URLConnectionDelegate {
public:
    std::vector<std::string> events;
    std::string body;
    URLResponse response;
    std::optional<URLError> error;
    // Runs parallel to events: entry i is the thread that noted event i.
    std::vector<std::thread::id> threads;
    // A plain bool without a lock, so poll it on the thread that delivers the callbacks.
    bool done = false;
    std::function<void(URLConnection&)> onResponse;

    void connectionDidReceiveResponse(URLConnection& connection, const URLResponse& received) override {
        note("response " + std::to_string(received.statusCode()));
        response = received;
        // Called after the response is stored, so the hook can already read it, and may cancel the
        // connection.
        if (onResponse) onResponse(connection);
    }
    void connectionDidReceiveData(URLConnection&, const Data& chunk) override {
        // Neighbouring chunks share one event, because how a body is cut up in transit varies.
        // Reading back() relies on the response having been noted first.
        if (events.back() != "data") note("data");
        body.append(chunk.begin(), chunk.end());
    }
    void connectionDidFinishLoading(URLConnection&) override {
        note("finish");
        done = true;
    }
    void connectionDidFailWithError(URLConnection&, const URLError& failure) override {
        note("fail " + std::to_string(failure.code()));
        error = failure;
        done = true;
    }

private:
    void note(std::string event) {
        events.push_back(std::move(event));
        threads.push_back(std::this_thread::get_id());
    }
};

}  // namespace foundation::testing
