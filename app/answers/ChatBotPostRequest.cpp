/*
 * Posts a form and gives the completion either the whole reply body or nullopt. start makes a
 * Listener that records the status, gathers the chunks and settles the outcome. Success and
 * failure both end in complete, which empties the stored completion before calling it, so it runs
 * at most once. Cancelling empties it too, and later events then reach nobody.
 */
#include "app/answers/ChatBotPostRequest.h"

#include "Frameworks/foundation/Log.h"

namespace quorva {

// A separate object from the request, so that the delayed failure call can share ownership of it.
class ChatBotPostRequest::Listener final : public foundation::URLConnectionDelegate {
public:
    Listener(std::string url, Completion completion) : url_(std::move(url)), completion_(std::move(completion)) {}

    void connectionDidReceiveResponse(foundation::URLConnection&, const foundation::URLResponse& response) override
    {
        statusCode_ = response.statusCode();
    }

    void connectionDidReceiveData(foundation::URLConnection&, const foundation::Data& chunk) override
    {
        body_.insert(body_.end(), chunk.begin(), chunk.end());
    }

    void connectionDidFinishLoading(foundation::URLConnection&) override
    {
        // An error page is no answer: it fails like a dropped connection.
        if (statusCode_ != 0 && (statusCode_ < 200 || statusCode_ > 299)) {
            // A status of 404 gets here, 204 does not. Neither does 0, the value held until a
            // response is recorded.
            fail(foundation::formatString("HTTP status %d", statusCode_), url_);
            return;
        }
        complete(std::move(body_));
    }

    void connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError& error) override
    {
        fail(error.localizedDescription(), error.failingURLString());
    }

    // Drops the completion without calling it: a cancelled request reports nothing, not even a
    // failure.
    void disconnect() { completion_ = nullptr; }

    void fail(const std::string& description, const std::string& failingURL)
    {
        // Tested here as well as in complete, to keep a cancelled request out of the log.
        if (!completion_)
            return;
        APP_LOG("Connection failed! Error - %s %s", description.c_str(), failingURL.c_str());
        complete(std::nullopt);
    }

private:
    void complete(std::optional<foundation::Data> body)
    {
        // Taken out first: the owner may drop this request from inside its completion.
        Completion completion = std::move(completion_);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly for the
        // later tests to be reliable.
        completion_ = nullptr;
        if (completion)
            completion(std::move(body));
    }

    // Kept for the bad status case, which has no URLError to take the address from.
    const std::string url_;
    Completion completion_;
    int statusCode_ = 0;
    foundation::Data body_;
};

std::unique_ptr<ChatBotPostRequest> ChatBotPostRequest::start(const std::optional<std::string>& url,
                                                               const std::string& formBody, Completion completion)
{
    std::unique_ptr<ChatBotPostRequest> request(new ChatBotPostRequest);
    // Made before the address is checked, because both branches report through it.
    request->listener_ = std::make_shared<Listener>(url.value_or(""), std::move(completion));
    if (url) {
        foundation::URLRequest post(*url);
        post.setHTTPMethod("POST");
        post.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        post.setHTTPBody(foundation::Data(formBody.begin(), formBody.end()));
        request->connection_ = foundation::URLConnection::create(std::move(post), request->listener_);
    } else {
        // Callers expect to hear later, never from inside their own call.
        request->unconfiguredFailure_ = foundation::RunLoop::main().performAfterDelay(
            0, [listener = request->listener_] { listener->fail("No address configured for the service", ""); });
    }
    return request;
}

ChatBotPostRequest::~ChatBotPostRequest()
{
    cancel();
}

void ChatBotPostRequest::cancel()
{
    // The listener is silenced first, so nothing that happens while the connection is being
    // cancelled can reach the completion. Each step allows for an empty pointer, so cancelling
    // twice, or once before destruction, does no harm.
    if (listener_)
        listener_->disconnect();
    if (connection_)
        connection_->cancel();
    connection_.reset();
    if (unconfiguredFailure_)
        unconfiguredFailure_->invalidate();
    unconfiguredFailure_.reset();
}

}  // namespace quorva
