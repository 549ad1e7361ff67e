/*
 * Sends one request and turns the connection's events into a single completion call. The
 * connection reports to a shared Listener, which gathers the body and then completes with it or
 * with nullopt. Without a request there is no connection, and a zero-delay timer on the main run
 * loop makes the same Listener fail. Cancelling or destroying the request empties the Listener's
 * completion first, which silences whatever arrives afterwards.
 */
#include "Frameworks/foundation/WebServiceRequest.h"

#include "Frameworks/foundation/Log.h"

namespace foundation {

class WebServiceRequest::Listener final : public URLConnectionDelegate {
public:
    Listener(std::string url, Completion completion, ErrorStatus errorStatus)
        : url_(std::move(url)), completion_(std::move(completion)), errorStatus_(errorStatus) {}

    void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override {
        statusCode_ = response.statusCode();
    }

    void connectionDidReceiveData(URLConnection&, const Data& chunk) override {
        body_.insert(body_.end(), chunk.begin(), chunk.end());
    }

    void connectionDidFinishLoading(URLConnection&) override {
        // An error page is no answer: it fails like a dropped connection.
        const bool errorStatus = statusCode_ != 0 && (statusCode_ < 200 || statusCode_ > 299);
        // Status 0 means none was recorded and does not count as an error. A final 204 hands back
        // its body, while 302 or 404 fails here unless the caller asked for the body.
        if (errorStatus && errorStatus_ == ErrorStatus::Fails) {
            fail(formatString("HTTP status %d", statusCode_), url_);
            return;
        }
        complete(std::move(body_));
    }

    void connectionDidFailWithError(URLConnection&, const URLError& error) override {
        fail(error.localizedDescription(), error.failingURLString());
    }

    // Without a completion, complete() does nothing and fail() returns before it logs, so a
    // cancelled request leaves no failure in the log.
    void disconnect() { completion_ = nullptr; }

    void fail(const std::string& description, const std::string& failingURL) {
        if (!completion_) return;
        // The log masks the address's keys and passwords.
        APP_LOG("Connection failed! Error - %s %s", description.c_str(), failingURL.c_str());
        complete(std::nullopt);
    }

private:
    void complete(std::optional<Data> body) {
        // Taken out first: the owner may drop this request from inside its completion.
        Completion completion = std::move(completion_);
        // A moved-from std::function may still hold something, so it is emptied explicitly; a
        // second call then finds nothing to run.
        completion_ = nullptr;
        if (completion) completion(std::move(body));
    }

    const std::string url_;
    Completion completion_;
    const ErrorStatus errorStatus_;
    int statusCode_ = 0;
    Data body_;
};

std::unique_ptr<WebServiceRequest> WebServiceRequest::start(std::optional<URLRequest> request,
                                                             Completion completion, ErrorStatus errorStatus) {
    std::unique_ptr<WebServiceRequest> started(new WebServiceRequest);
    // The address is copied out before the request is moved into the connection below; the
    // Listener needs it to log an error status.
    started->listener_ =
        std::make_shared<Listener>(request ? request->url() : std::string(), std::move(completion), errorStatus);
    if (request) {
        started->connection_ = URLConnection::create(std::move(*request), started->listener_);
    } else {
        // Callers expect to hear later, never from inside their own call.
        started->unconfiguredFailure_ = RunLoop::main().performAfterDelay(
            0, [listener = started->listener_] { listener->fail("No address configured for the service", ""); });
    }
    return started;
}

std::optional<URLRequest> WebServiceRequest::getRequest(const std::optional<std::string>& url) {
    if (!url) return std::nullopt;
    return URLRequest(*url);
}

WebServiceRequest::~WebServiceRequest() { cancel(); }

void WebServiceRequest::cancel() {
    // The completion goes first, so an event raised while the connection is being cancelled cannot
    // reach the owner. Each step tolerates a missing part, which lets the destructor repeat a
    // cancel() already made.
    if (listener_) listener_->disconnect();
    if (connection_) connection_->cancel();
    connection_.reset();
    if (unconfiguredFailure_) unconfiguredFailure_->invalidate();
    unconfiguredFailure_.reset();
}

}  // namespace foundation
