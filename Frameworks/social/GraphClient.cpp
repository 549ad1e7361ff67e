/*
 * Turns login and graph calls into HTTP requests and reports each outcome to a delegate. Both
 * kinds go through send, where an Exchange gathers the answer into a Reply, and then end in
 * finishLogin or finishRequest. A successful login fills in the token and its expiration date,
 * which graph requests and session checks then use; logout or a refused token clears both. Answers
 * known without a request are posted to the run loop, so a delegate is not called back from inside
 * its own call. Callbacks hold a weak pointer to alive_ and do nothing once the client is gone.
 */
#include "Frameworks/social/GraphClient.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/URLConnection.h"

namespace social {

namespace {

using foundation::DeploymentSettings;

// The separator goes in front of an item once there is text before it, so "a" and "b" with ","
// give "a,b" and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items, const char* separator)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}

// Text is escaped as it stands, because writing it as JSON would put quotes round it. Escaping
// also keeps an "&" or "=" inside a value from splitting the form.
std::string formValue(const foundation::Value& value)
{
    const std::string* text = value.string();
    return foundation::percentEscapeAllButUnreserved(text ? *text : foundation::jsonWrite(value));
}

// Whether an error reply says the token is no longer accepted.
bool refusesToken(int statusCode, const std::optional<foundation::Value>& body)
{
    // The status alone is enough here; the body may be missing or say something else.
    if (statusCode == 401)
        return true;
    // A body that is no object, or an "error" that is no object, ends as a null pointer and counts
    // as no refusal.
    const foundation::Dictionary* reply = body ? body->dictionary() : nullptr;
    const foundation::Dictionary* error = reply ? reply->get("error").dictionary() : nullptr;
    return error && error->get("type").stringOr() == "OAuthException";
}

}  // namespace

// What came back for one request: nothing but a failure text when the
// connection failed, else the status and the parsed body (unset when the
// body is no JSON).
struct GraphClient::Reply {
    std::optional<std::string> connectionFailure;
    int statusCode = 0;
    std::optional<foundation::Value> body;

    // The body is part of the test, so a 200 whose text does not parse is a failure, and callers
    // may dereference body after a true answer.
    bool succeeded() const { return !connectionFailure && statusCode >= 200 && statusCode <= 299 && body; }
};

// Collects one answer and hands it to the completion when the connection finishes or fails.
class GraphClient::Exchange final : public foundation::URLConnectionDelegate {
public:
    explicit Exchange(std::function<void(const Reply&)> completion) : completion_(std::move(completion)) {}

    void connectionDidReceiveResponse(foundation::URLConnection&, const foundation::URLResponse& response) override
    {
        reply_.statusCode = response.statusCode();
    }
    void connectionDidReceiveData(foundation::URLConnection&, const foundation::Data& chunk) override
    {
        // Chunks can break anywhere, even inside a JSON token, so they are only joined here and
        // parsed once loading has finished.
        body_.insert(body_.end(), chunk.begin(), chunk.end());
    }
    void connectionDidFinishLoading(foundation::URLConnection&) override
    {
        reply_.body = foundation::jsonParse(std::string(body_.begin(), body_.end()));
        completion_(reply_);
    }
    void connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError& error) override
    {
        // The status may already be set if the connection broke midway, so readers of the reply
        // must look at connectionFailure before trusting it.
        reply_.connectionFailure = error.localizedDescription();
        completion_(reply_);
    }

private:
    std::function<void(const Reply&)> completion_;
    Reply reply_;
    foundation::Data body_;
};

// Both halves must be set, and a date equal to the present moment already counts as expired.
bool GraphClient::isSessionValid() const
{
    return accessToken_ && !accessToken_->empty() && expirationDate_ && *expirationDate_ > foundation::Date::now();
}

void GraphClient::authorize(const std::string& appId, const std::vector<std::string>& permissions,
                            std::shared_ptr<SessionDelegate> delegate)
{
    if (isSessionValid()) {
        // The lambda's copy of the shared pointer keeps the delegate alive until the run loop gets
        // to it.
        later([delegate] { delegate->didLogin(); });
        return;
    }
    // The permissions are joined before escaping, so their commas are escaped along with the rest.
    const std::optional<std::string> url = DeploymentSettings::current()->serviceURL(
        DeploymentSettings::kSocialGraph, "/dialog/oauth?client_id=" + foundation::percentEscapeAllButUnreserved(appId) +
                                              "&scope=" + foundation::percentEscapeAllButUnreserved(joined(permissions, ",")) +
                                              "&response_type=token");
    // Either lack is reported as a failure, not as a refusal by the user, and no request is sent.
    if (!url || appId.empty()) {
        APP_LOG("No address or application id configured for the social network");
        later([delegate] { delegate->didNotLogin(false); });
        return;
    }
    // Capturing this is sound only because send checks alive_ before it runs the completion.
    send(foundation::URLRequest(*url), [this, delegate](const Reply& reply) { finishLogin(reply, delegate); });
}

// Success needs both a good reply and a non-empty token. On failure the token and date held before
// are left as they were.
void GraphClient::finishLogin(const Reply& reply, const std::shared_ptr<SessionDelegate>& delegate)
{
    const foundation::Dictionary* answer = reply.body ? reply.body->dictionary() : nullptr;
    const std::string token = answer ? answer->get("access_token").stringOr() : std::string();
    if (!reply.succeeded() || token.empty()) {
        // Here "error" is a plain string beside the token, unlike the nested object that
        // refusesToken looks for in graph replies.
        const bool refused = answer && answer->get("error").stringOr() == "access_denied";
        APP_LOG("Login %s", refused ? "refused" : "failed");
        delegate->didNotLogin(refused);
        return;
    }
    accessToken_ = token;
    // The answer cannot be null at this point, since the token came out of it. An "expires_in" of
    // 3600 puts the date one hour ahead.
    expirationDate_ = foundation::Date::now().dateByAddingTimeInterval(answer->get("expires_in").doubleValue());
    delegate->didLogin();
}

void GraphClient::logout(std::shared_ptr<SessionDelegate> delegate)
{
    // The session is forgotten at once and only the report waits. Nothing is sent to the network,
    // and requests under way still report to their delegates.
    accessToken_.reset();
    expirationDate_.reset();
    later([delegate] { delegate->didLogout(); });
}

void GraphClient::requestWithGraphPath(const std::string& path, const foundation::Dictionary& params,
                                       const std::string& httpMethod, std::shared_ptr<RequestDelegate> delegate)
{
    const std::optional<std::string> url =
        DeploymentSettings::current()->serviceURL(DeploymentSettings::kSocialGraph, "/" + path);
    if (!url) {
        later([delegate] { delegate->requestDidFailWithError({"No address configured for the social network", false}); });
        return;
    }
    // Parameters a=1 and b=2 become "a=1&b=2", with names escaped as well as values.
    std::string form;
    for (const auto& [name, value] : params) {
        if (!form.empty())
            form += '&';
        form += foundation::percentEscapeAllButUnreserved(name);
        form += '=';
        form += formValue(value);
    }
    const bool inQuery = httpMethod == "GET";
    // A GET without parameters keeps the bare address, with no trailing "?". The comparison is
    // exact, so any other spelling of the method sends the form as a body.
    foundation::URLRequest request(inQuery && !form.empty() ? *url + "?" + form : *url);
    request.setHTTPMethod(httpMethod);
    if (!inQuery) {
        request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        request.setHTTPBody(foundation::Data(form.begin(), form.end()));
    }
    // In a header, never in the address, which may end up in a log.
    if (accessToken_)
        request.setValueForHTTPHeaderField("Bearer " + *accessToken_, "Authorization");
    send(std::move(request), [this, delegate](const Reply& reply) { finishRequest(reply, delegate); });
}

void GraphClient::finishRequest(const Reply& reply, const std::shared_ptr<RequestDelegate>& delegate)
{
    if (reply.succeeded()) {
        delegate->requestDidLoad(*reply.body);
        return;
    }
    // The order of the tests matters: a broken connection comes first, then a 2xx status, which
    // can only have failed for want of JSON, then the rest, such as "HTTP status 404".
    GraphError error;
    if (reply.connectionFailure)
        error.description = *reply.connectionFailure;
    else if (reply.statusCode >= 200 && reply.statusCode <= 299)
        error.description = "The reply is not JSON";
    else
        error.description = foundation::formatString("HTTP status %d", reply.statusCode);
    error.authenticationFailed = !reply.connectionFailure && refusesToken(reply.statusCode, reply.body);
    if (error.authenticationFailed) {
        // Cleared before the handler runs, so a handler that asks the client finds no session.
        accessToken_.reset();
        expirationDate_.reset();
        if (sessionInvalidated_)
            sessionInvalidated_();
    }
    delegate->requestDidFailWithError(error);
}

void GraphClient::send(foundation::URLRequest request, std::function<void(const Reply&)> completion)
{
    // Held weakly so that a request under way does not keep the flag alive. Once the client is
    // destroyed the lock fails, the completion is skipped and the delegate hears nothing.
    std::weak_ptr<bool> alive = alive_;
    foundation::URLConnection::create(std::move(request),
                                      std::make_shared<Exchange>([alive, completion](const Reply& reply) {
                                          if (alive.lock())
                                              completion(reply);
                                      }));
}

// Carries the same guard as send, checked when the action runs and not when it is posted.
void GraphClient::later(std::function<void()> action)
{
    std::weak_ptr<bool> alive = alive_;
    foundation::RunLoop::postToMain([alive, action] {
        if (alive.lock())
            action();
    });
}

}  // namespace social
