#pragma once
// An asynchronous URL request whose delegate hears everything on the run loop
// the connection was scheduled on (the main loop unless told otherwise): the
// response, the body in chunks in order, then finish or failure.
//
// The connection keeps itself and its delegate alive until its last message
// (finish, failure) or cancel(), as the delegate usually owns the connection
// and would otherwise vanish mid-request. After cancel() the delegate hears
// nothing more, not even chunks that had already arrived.

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/URLConnectionDelegate.h"
#include "Frameworks/foundation/URLRequest.h"
#include "Frameworks/foundation/URLTransport.h"

#include <functional>
#include <memory>
#include <mutex>

namespace foundation {

class URLConnection final : public std::enable_shared_from_this<URLConnection> {
    struct PassKey {};

public:
    static std::shared_ptr<URLConnection> create(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate,
                                                 bool startImmediately = true);
    URLConnection(PassKey, URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate);
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Whether the request's address is one a connection can load: a
    // well-formed http or https URL with a host.
    static bool canHandleRequest(const URLRequest& request);
    // Blocks the calling thread (any thread; no run loop needed) until the
    // whole reply is in or the request failed.
    static URLSynchronousReply sendSynchronousRequest(const URLRequest& request);
    // How many connections of the process are under way: started, and not
    // yet finished, failed or cancelled. Lets a caller wait for quiet.
    static int runningCount();

    // Before start(): the loop the delegate's messages arrive on.
    void scheduleInRunLoop(std::shared_ptr<RunLoop> loop);
    // Sends the request through the shared transport. Only the first call counts.
    void start();
    // Any thread; from the loop thread it takes effect at once.
    void cancel();

    const URLRequest& originalRequest() const { return request_; }

private:
    class Relay;
    enum class State { Idle, Running, Done };

    // Runs on the loop: hands one message to the delegate unless the
    // connection is cancelled or done; a final message ends the connection.
    void deliver(const std::function<void(URLConnectionDelegate&)>& message, bool final);
    void finish();
    // Under mutex_: the state, keeping the running count.
    void setState(State state);

    const URLRequest request_;
    std::mutex mutex_;
    State state_ = State::Idle;
    std::shared_ptr<URLConnectionDelegate> delegate_;
    std::shared_ptr<RunLoop> loop_;
    std::shared_ptr<URLTransportTask> task_;
};

}  // namespace foundation
