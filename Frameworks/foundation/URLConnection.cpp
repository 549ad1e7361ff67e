/*
 * Runs a URL request through the shared transport and hands its events to a delegate on one run
 * loop. The transport reports to a Relay, which posts each event to the loop, where deliver checks
 * the state and calls the delegate. The state goes from Idle to Running to Done, or straight to
 * Done when cancelled before the start, and never back. The mutex guards the state, delegate, loop
 * and task, and is released before the delegate or the task is called, so either may call back in.
 */
#include "Frameworks/foundation/URLConnection.h"

#include "Frameworks/foundation/RealTimeWork.h"

#include <curl/curl.h>

#include <atomic>
#include <string_view>

namespace foundation {

namespace {

// Each connection changes this under its own mutex, so the count itself has to be atomic.
std::atomic<int> runningConnections{0};

}  // namespace

// Moves the transport's reports, from whatever thread makes them, onto the
// connection's run loop.
class URLConnection::Relay final : public URLTransportClient {
public:
    Relay(std::shared_ptr<URLConnection> connection, std::shared_ptr<RunLoop> loop)
        : connection_(std::move(connection)), loop_(std::move(loop)) {}

    void transportDidReceiveResponse(URLResponse response) override {
        relay([response = std::move(response)](URLConnection& connection, URLConnectionDelegate& delegate) {
            delegate.connectionDidReceiveResponse(connection, response);
        }, false);
    }
    void transportDidReceiveData(Data chunk) override {
        relay([chunk = std::move(chunk)](URLConnection& connection, URLConnectionDelegate& delegate) {
            delegate.connectionDidReceiveData(connection, chunk);
        }, false);
    }
    void transportDidFinish() override {
        relay([](URLConnection& connection, URLConnectionDelegate& delegate) {
            delegate.connectionDidFinishLoading(connection);
        }, true);
    }
    void transportDidReceiveChallenge(URLAuthenticationChallenge challenge) override {
        relay([challenge = std::move(challenge)](URLConnection& connection, URLConnectionDelegate& delegate) {
            // The transport's reply waits for an answer, so one is sent even when the delegate
            // declines the protection space.
            if (delegate.connectionCanAuthenticateAgainstProtectionSpace(connection, challenge.protectionSpace()))
                delegate.connectionDidReceiveAuthenticationChallenge(connection, challenge);
            else
                challenge.sender().continueWithoutCredentialForAuthenticationChallenge();
        }, false);
    }
    void transportDidFail(URLError error) override {
        relay([error = std::move(error)](URLConnection& connection, URLConnectionDelegate& delegate) {
            delegate.connectionDidFailWithError(connection, error);
        }, true);
    }

private:
    template <class Message>
    void relay(Message message, bool final) {
        // The block captures the connection and not the relay, so it stays valid even if the
        // transport drops the relay before the loop runs it.
        loop_->post([connection = connection_, message = std::move(message), final] {
            connection->deliver([&](URLConnectionDelegate& delegate) { message(*connection, delegate); }, final);
        });
    }

    const std::shared_ptr<URLConnection> connection_;
    const std::shared_ptr<RunLoop> loop_;
};

std::shared_ptr<URLConnection> URLConnection::create(URLRequest request,
                                                     std::shared_ptr<URLConnectionDelegate> delegate,
                                                     bool startImmediately) {
    // start() calls shared_from_this(), which needs an owning shared_ptr, so starting has to wait
    // until construction is over.
    auto connection = std::make_shared<URLConnection>(PassKey{}, std::move(request), std::move(delegate));
    if (startImmediately) connection->start();
    return connection;
}

URLConnection::URLConnection(PassKey, URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate)
    : request_(std::move(request)), delegate_(std::move(delegate)) {}

bool URLConnection::canHandleRequest(const URLRequest& request) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    bool handled = false;
    if (curl_url_set(parsed, CURLUPART_URL, request.url().c_str(), 0) == CURLUE_OK) {
        // Both begin as null so that the frees below are valid when a lookup fails; curl_free
        // accepts null.
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            const std::string_view name(scheme);
            handled = (name == "http" || name == "https") && *host != '\0';
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return handled;
}

// No URLConnection is created here, so runningCount() does not include this request.
URLSynchronousReply URLConnection::sendSynchronousRequest(const URLRequest& request) {
    return URLTransport::shared()->fetchSynchronously(request);
}

int URLConnection::runningCount() { return runningConnections.load(); }

// Only entering or leaving Running touches the count, so each begin is paired with one end, and
// cancelling an Idle connection changes neither.
void URLConnection::setState(State state) {
    if (state_ != State::Running && state == State::Running) {
        ++runningConnections;
        RealTimeWork::begin();
    }
    if (state_ == State::Running && state != State::Running) {
        --runningConnections;
        RealTimeWork::end();
    }
    state_ = state;
}

void URLConnection::scheduleInRunLoop(std::shared_ptr<RunLoop> loop) {
    std::lock_guard guard(mutex_);
    // The relay takes its own copy of the loop at start, so a later change would not reach it.
    if (state_ == State::Idle) loop_ = std::move(loop);
}

void URLConnection::start() {
    std::shared_ptr<Relay> relay;
    {
        std::lock_guard guard(mutex_);
        if (state_ != State::Idle) return;
        setState(State::Running);
        if (!loop_) loop_ = RunLoop::main().shared_from_this();
        relay = std::make_shared<Relay>(shared_from_this(), loop_);
    }
    // The lock is not held during this call, so cancel() or a final message can end the connection
    // before the task is stored; hence the second look at the state.
    auto task = URLTransport::shared()->start(request_, std::move(relay));
    std::lock_guard guard(mutex_);
    if (state_ == State::Running) {
        task_ = std::move(task);
        return;
    }
    // Cancelled while the transport was starting it.
    if (task) task->cancel();
}

void URLConnection::cancel() {
    std::shared_ptr<URLTransportTask> task;
    std::shared_ptr<URLConnectionDelegate> delegate;
    {
        std::lock_guard guard(mutex_);
        if (state_ == State::Done) return;
        setState(State::Done);
        // Both are moved out under the lock and used after it, so a call back into this connection
        // cannot deadlock.
        task = std::move(task_);
        delegate = std::move(delegate_);
    }
    if (task) task->cancel();
    // The delegate is released here, outside the lock: it may own this connection.
}

void URLConnection::deliver(const std::function<void(URLConnectionDelegate&)>& message, bool final) {
    std::shared_ptr<URLConnectionDelegate> delegate;
    {
        std::lock_guard guard(mutex_);
        // Messages posted before a cancel() still get here and are dropped by this check.
        if (state_ != State::Running) return;
        delegate = delegate_;
    }
    // Finishing comes first, so during its last message the delegate sees this connection already
    // out of runningCount(), and a cancel() from there does nothing. The local delegate pointer
    // outlives the release in finish().
    if (final) finish();
    if (delegate) message(*delegate);
}

void URLConnection::finish() {
    // Declared before the guard, these are destroyed after it unlocks, so destructors that reach
    // this connection do not meet a held mutex.
    std::shared_ptr<URLTransportTask> task;
    std::shared_ptr<URLConnectionDelegate> delegate;
    std::lock_guard guard(mutex_);
    setState(State::Done);
    task = std::move(task_);
    delegate = std::move(delegate_);
}

}  // namespace foundation
