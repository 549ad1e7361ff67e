/*
 * Runs HTTP requests on one worker thread through a libcurl multi handle and reports to each
 * request's client. Starting and cancelling put a transfer in the inbox under its mutex and wake
 * the worker, which takes it out, lets curl run and deals with finished and idle transfers; curl's
 * callbacks feed header and body bytes to the Transfer on that thread. A 401 that offers Basic is
 * held back and put to the client as a challenge. Its answer queues the same Transfer again with a
 * credential, delivers the held reply or fails it, on the answering thread.
 */
#include "Frameworks/foundation/CurlURLTransport.h"

#include "Frameworks/foundation/Base64.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <mutex>
#include <vector>

namespace foundation {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

void initialiseCurlOnce() {
    static std::once_flag once;
    // Other curl calls need this done first; call_once makes a second transport created meanwhile
    // wait until it is.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

URLError::Code urlErrorCodeForCurlResult(CURLcode result) {
    switch (result) {
        case CURLE_UNSUPPORTED_PROTOCOL: return URLError::UnsupportedURL;
        case CURLE_URL_MALFORMAT: return URLError::BadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return URLError::CannotFindHost;
        case CURLE_COULDNT_CONNECT: return URLError::CannotConnectToHost;
        // No curl time limit is set in this code, so this comes from curl's built-in ones, such as
        // the limit on connecting. The request's own idle timeout is raised in workerMain.
        case CURLE_OPERATION_TIMEDOUT: return URLError::TimedOut;
        case CURLE_PEER_FAILED_VERIFICATION: return URLError::ServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_USE_SSL_FAILED: return URLError::SecureConnectionFailed;
        case CURLE_TOO_MANY_REDIRECTS: return URLError::HTTPTooManyRedirects;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE: return URLError::NetworkConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING: return URLError::BadServerResponse;
        default: return URLError::Unknown;
    }
}

// A header line must stay one line: a CR or LF inside a name or value would
// let the caller's text add header fields or split the request.
std::string withoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

std::string lowercase(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values. The
    // length stays the same, which realmOf relies on.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Whether a WWW-Authenticate value offers the Basic scheme among its challenges.
bool offersBasic(const std::string& value) {
    // "basic" counts only as a scheme name: at the start or after a comma, and followed by a
    // space, a comma or the end. It is found in 'Digest realm="x", Basic realm="y"' but not in
    // 'Digest realm="basic"', where a quote comes before it.
    const std::string text = lowercase(value);
    for (std::size_t at = text.find("basic"); at != std::string::npos; at = text.find("basic", at + 1)) {
        const std::size_t before = text.find_last_not_of(" \t", at == 0 ? std::string::npos : at - 1);
        const bool starts = at == 0 || before == std::string::npos || text[before] == ',';
        const bool ends = at + 5 == text.size() || text[at + 5] == ' ' || text[at + 5] == ',';
        if (starts && ends) return true;
    }
    return false;
}

// The realm="..." parameter of a challenge; empty when none.
std::string realmOf(const std::string& value) {
    // The search runs on the lowercase copy, but the realm is cut from value at the same offsets,
    // so it keeps its own case. Without a closing quote the rest of the value is taken.
    const std::string text = lowercase(value);
    const std::size_t at = text.find("realm=\"");
    if (at == std::string::npos) return {};
    const std::size_t start = at + 7;
    const std::size_t end = value.find('"', start);
    return value.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string_view trimmedHeaderText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

// All state of one request, kept across a retry. The worker uses it while the handle is in the
// multi handle; once the worker has dropped it for a challenge, the answering thread does. Curl
// keeps pointers to this object, its body and its header list, so it cannot be copied and must
// outlive its time in the multi handle.
struct CurlURLTransport::Transfer {
    Transfer(const URLRequest& request, std::shared_ptr<URLTransportClient> reportTo)
        : request(request), url(request.url()), body(request.httpBody()), client(std::move(reportTo)) {
        // A timeout of zero or less means the default. It limits silence, not the whole transfer:
        // each sign of activity starts it again.
        const auto seconds = request.timeoutInterval() > 0 ? request.timeoutInterval() : URLRequest::kDefaultTimeoutInterval;
        idleTimeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
        // This can give null; configure then does nothing and the worker fails the transfer when
        // it takes it up.
        handle = curl_easy_init();
        configure({});
    }
    ~Transfer() {
        if (handle) curl_easy_cleanup(handle);
        curl_slist_free_all(headerList);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // authorization: the value of an Authorization field that replaces the
    // request's own; empty for none.
    void configure(const std::string& authorization) {
        if (!handle) return;
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        // The second list keeps a redirect from leading to another scheme, such as file.
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 16L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        // Without this, curl may use signals to time out name lookups, which does not suit a
        // program with several threads.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(handle, CURLOPT_PRIVATE, this);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::onHeaderLine);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::onBodyBytes);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
        // Curl calls onProgress only with this off, and both cancelling and idle tracking need
        // that call.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

        const std::string method = withoutLineBreaks(request.httpMethod());
        if (method == "GET") {
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        } else {
            // With the size given, curl does not look for a terminating zero, so the body may hold
            // zero bytes.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
            // Other methods, such as PUT, go out as a POST with only the method word replaced. GET
            // and HEAD leave the body unsent.
            if (method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        bool expectSet = false;
        curl_slist* lines = nullptr;
        for (const auto& [name, value] : request.allHTTPHeaderFields().fields()) {
            const std::string cleanName = withoutLineBreaks(name);
            const std::string cleanValue = withoutLineBreaks(value);
            // The caller's own field makes way, or the request would carry two.
            if (!authorization.empty() && curl_strequal(cleanName.c_str(), "Authorization")) continue;
            // "Name;" is how an empty value is sent; "Name:" would remove the field.
            const std::string line = cleanValue.empty() ? cleanName + ";" : cleanName + ": " + cleanValue;
            lines = curl_slist_append(lines, line.c_str());
            expectSet = expectSet || curl_strequal(cleanName.c_str(), "Expect");
        }
        if (!authorization.empty()) lines = curl_slist_append(lines, ("Authorization: " + authorization).c_str());
        // Waiting for "100 Continue" before a body only slows uploads down.
        if (!expectSet) lines = curl_slist_append(lines, "Expect:");
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, lines);
        // The old list is freed only after curl has been given the new one, so on a retry the
        // handle is not left pointing at freed lines.
        curl_slist_free_all(headerList);
        headerList = lines;
        // The idle time starts afresh here, so the time taken to answer a challenge does not count
        // against the retry.
        lastActivity = std::chrono::steady_clock::now();
    }

    std::string effectiveURL() const {
        char* effective = nullptr;
        curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
        return effective ? effective : url;
    }

    // Whether the reply is a 401 asking for Basic credentials, which is held
    // back until the challenge is answered. Decided at its first body byte
    // or at its end.
    bool holdsChallenge() {
        // Once the response is reported its headers have been moved out, so the question is
        // closed. Before that the first decision is kept, and every later piece of the body goes
        // the same way.
        if (responseReported) return false;
        if (!challengeChecked) {
            challengeChecked = true;
            long status = 0;
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
            const std::optional<std::string> offered = headers.get("WWW-Authenticate");
            challenged = status == 401 && offered && offersBasic(*offered);
        }
        return challenged;
    }

    URLProtectionSpace challengedSpace() const {
        // After redirects this is the server that asked, which may not be the one first addressed.
        URLProtectionSpace space = URLProtectionSpace::originOf(effectiveURL()).value_or(URLProtectionSpace{});
        space.realm = realmOf(headers.get("WWW-Authenticate").value_or(""));
        space.authenticationMethod = kURLAuthenticationMethodHTTPBasic;
        return space;
    }

    // The same request again, at the address that challenged, with the
    // credential; the worker must not hold the handle.
    void prepareRetry(const URLCredential& credential) {
        url = effectiveURL();
        // User "a" with password "b" is sent as "Basic YTpi", the base64 of "a:b".
        configure("Basic " + base64Encode(credential.user + ":" + credential.password));
        // Everything learned from the 401 is cleared so that the next reply is judged anew and can
        // be held again. failedChallenges alone carries on: it is 0 in the first challenge and 1
        // after one rejected credential.
        headers = HTTPHeaderFields();
        responseReported = false;
        challengeChecked = false;
        challenged = false;
        heldBody.clear();
        bytesReceived = 0;
        bytesSent = 0;
        ++failedChallenges;
    }

    // The challenge went unanswered with a credential: the 401 arrives like any reply.
    void deliverHeldReply() {
        if (cancelled) return;
        // Same order as an ordinary reply: response, body if there is one, finish.
        reportResponseOnce();
        if (!heldBody.empty()) client->transportDidReceiveData(std::move(heldBody));
        client->transportDidFinish();
    }

    static size_t onHeaderLine(char* text, size_t size, size_t count, void* context) {
        auto* transfer = static_cast<Transfer*>(context);
        // Curl passes one line without a terminating zero, hence the explicit length. Any return
        // value other than size * count would abort the transfer.
        const std::string_view line(text, size * count);
        transfer->lastActivity = std::chrono::steady_clock::now();
        if (line.rfind("HTTP/", 0) == 0) {
            // Each reply of a redirect chain starts a fresh set of fields.
            transfer->headers = HTTPHeaderFields();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            transfer->headers.add(std::string(trimmedHeaderText(line.substr(0, colon))),
                                  trimmedHeaderText(line.substr(colon + 1)));
        }
        return size * count;
    }

    static size_t onBodyBytes(char* bytes, size_t size, size_t count, void* context) {
        auto* transfer = static_cast<Transfer*>(context);
        transfer->lastActivity = std::chrono::steady_clock::now();
        // Taking fewer bytes than offered makes curl end the transfer with a write error, which
        // complete then keeps from the client.
        if (transfer->cancelled) return 0;
        const auto* first = reinterpret_cast<const std::uint8_t*>(bytes);
        if (transfer->holdsChallenge()) {
            transfer->heldBody.insert(transfer->heldBody.end(), first, first + size * count);
            return size * count;
        }
        transfer->reportResponseOnce();
        transfer->client->transportDidReceiveData(Data(first, first + size * count));
        return size * count;
    }

    static int onProgress(void* context, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
        auto* transfer = static_cast<Transfer*>(context);
        // Curl calls this even when nothing moves. Counting each call as activity would keep a
        // stalled connection from ever timing out.
        if (received != transfer->bytesReceived || sent != transfer->bytesSent) {
            transfer->bytesReceived = received;
            transfer->bytesSent = sent;
            transfer->lastActivity = std::chrono::steady_clock::now();
        }
        // A nonzero answer makes curl abort, which stops a cancelled transfer that receives no
        // body bytes.
        return transfer->cancelled ? 1 : 0;
    }

    void reportResponseOnce() {
        if (responseReported) return;
        // Set first, because the fields are moved into the response below and cannot be sent
        // twice.
        responseReported = true;
        long status = 0;
        char* effectiveURL = nullptr;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effectiveURL);
        client->transportDidReceiveResponse(
            URLResponse(effectiveURL ? effectiveURL : url, static_cast<int>(status), std::move(headers)));
    }

    void complete(CURLcode result) {
        if (cancelled) return;
        if (result == CURLE_OK) {
            // A reply without a body, such as one to HEAD, has not been reported until now.
            reportResponseOnce();
            client->transportDidFinish();
        } else {
            fail(urlErrorCodeForCurlResult(result));
        }
    }

    void fail(URLError::Code code) {
        // After a cancel the transfer ends in silence, so neither a finish nor a failure is
        // reported from here or from complete.
        if (!cancelled) client->transportDidFail(URLError(code, url));
    }

    bool idleFor(SteadyTime now) const { return now - lastActivity >= idleTimeout; }
    SteadyTime idleDeadline() const { return lastActivity + idleTimeout; }

    const URLRequest request;
    std::string url;
    const Data body;  // curl reads the body from here while it sends
    const std::shared_ptr<URLTransportClient> client;
    CURL* handle = nullptr;
    curl_slist* headerList = nullptr;
    HTTPHeaderFields headers;
    bool responseReported = false;
    bool challengeChecked = false;
    bool challenged = false;
    Data heldBody;
    int failedChallenges = 0;
    // Atomic because the cancelling thread sets it while curl's callbacks read it on the worker.
    std::atomic<bool> cancelled{false};
    std::chrono::steady_clock::duration idleTimeout{};
    SteadyTime lastActivity{};
    curl_off_t bytesReceived = 0;
    curl_off_t bytesSent = 0;
};

// What other threads hand the worker; the worker alone touches curl handles.
struct CurlURLTransport::Inbox {
    std::mutex mutex;
    CURLM* multi = nullptr;
    bool stopping = false;
    std::vector<std::shared_ptr<Transfer>> added;
    std::vector<std::shared_ptr<Transfer>> cancelled;

    // Called with the mutex held. The worker may be asleep in curl_multi_poll, and curl allows
    // this call from other threads; a wake that comes before the poll makes that poll return at
    // once.
    void wake() {
        if (multi) curl_multi_wakeup(multi);
    }
};

class CurlURLTransport::Task final : public URLTransportTask {
public:
    Task(std::weak_ptr<Inbox> inbox, std::shared_ptr<Transfer> transfer)
        : inbox_(std::move(inbox)), transfer_(std::move(transfer)) {}

    void cancel() override {
        // The flag comes first so that callbacks stop reporting even before the worker reads its
        // inbox. If the transport is already gone, the flag is all there is to set.
        transfer_->cancelled = true;
        auto inbox = inbox_.lock();
        if (!inbox) return;
        std::lock_guard guard(inbox->mutex);
        if (inbox->stopping) return;
        inbox->cancelled.push_back(transfer_);
        inbox->wake();
    }

private:
    // Weak, so a task kept by its owner does not keep the inbox alive after the transport.
    const std::weak_ptr<Inbox> inbox_;
    const std::shared_ptr<Transfer> transfer_;
};

// The one answer to a challenge, from whichever thread the delegate gives it on.
class CurlURLTransport::ChallengeSender final : public URLAuthenticationChallengeSender {
public:
    ChallengeSender(std::weak_ptr<Inbox> inbox, std::shared_ptr<Transfer> transfer)
        : inbox_(std::move(inbox)), transfer_(std::move(transfer)) {}

    void useCredentialForAuthenticationChallenge(const URLCredential& credential) override {
        // The exchange lets the first answer win; later ones, from any thread, do nothing.
        if (answered_.exchange(true) || transfer_->cancelled) return;
        // Must come before queueing: once the transfer is in the inbox, the worker may take up its
        // handle at any moment.
        transfer_->prepareRetry(credential);
        auto inbox = inbox_.lock();
        if (!inbox) return;
        std::lock_guard guard(inbox->mutex);
        if (inbox->stopping) return;
        inbox->added.push_back(transfer_);
        inbox->wake();
    }
    void continueWithoutCredentialForAuthenticationChallenge() override {
        if (!answered_.exchange(true)) transfer_->deliverHeldReply();
    }
    void cancelAuthenticationChallenge() override {
        if (!answered_.exchange(true)) transfer_->fail(URLError::UserCancelledAuthentication);
    }

private:
    const std::weak_ptr<Inbox> inbox_;
    const std::shared_ptr<Transfer> transfer_;
    std::atomic<bool> answered_{false};
};

CurlURLTransport::CurlURLTransport() : inbox_(std::make_shared<Inbox>()) {
    initialiseCurlOnce();
    // Set before the thread starts, because the worker reads it once without the lock.
    inbox_->multi = curl_multi_init();
    worker_ = std::thread([this] { workerMain(); });
}

CurlURLTransport::~CurlURLTransport() {
    {
        std::lock_guard guard(inbox_->mutex);
        inbox_->stopping = true;
        inbox_->wake();
    }
    // The worker must be gone before its multi handle is freed. It cannot join itself, so the
    // transport has to be destroyed on another thread than the one that runs the client callbacks
    // of its worker.
    worker_.join();
    curl_multi_cleanup(inbox_->multi);
    inbox_->multi = nullptr;
}

std::shared_ptr<URLTransportTask> CurlURLTransport::start(const URLRequest& request,
                                                          std::shared_ptr<URLTransportClient> client) {
    // Built outside the lock, so setting up curl does not hold up the worker or other callers.
    auto transfer = std::make_shared<Transfer>(request, std::move(client));
    {
        std::lock_guard guard(inbox_->mutex);
        if (!inbox_->stopping) {
            inbox_->added.push_back(transfer);
            inbox_->wake();
        }
    }
    return std::make_shared<Task>(inbox_, transfer);
}

void CurlURLTransport::workerMain() {
    CURLM* multi = inbox_->multi;
    std::map<CURL*, std::shared_ptr<Transfer>> active;
    auto drop = [&](const std::shared_ptr<Transfer>& transfer) {
        // Does nothing for a transfer that is not active, so a cancel that arrives after the end,
        // or twice, is harmless. The caller must hold its own shared_ptr: erasing the last one
        // would free the handle before it is removed from the multi handle.
        if (active.erase(transfer->handle) > 0) curl_multi_remove_handle(multi, transfer->handle);
    };

    for (;;) {
        std::vector<std::shared_ptr<Transfer>> added;
        std::vector<std::shared_ptr<Transfer>> cancelled;
        {
            std::lock_guard guard(inbox_->mutex);
            if (inbox_->stopping) break;
            // The lists are taken under the lock and worked through without it, because client
            // callbacks may start or cancel transfers, which locks the same mutex.
            added.swap(inbox_->added);
            cancelled.swap(inbox_->cancelled);
        }
        for (auto& transfer : added) {
            // Cancelled before it began, so curl never sees it.
            if (transfer->cancelled) continue;
            if (!transfer->handle || curl_multi_add_handle(multi, transfer->handle) != CURLM_OK) {
                transfer->fail(URLError::Unknown);
                continue;
            }
            active.emplace(transfer->handle, transfer);
        }
        for (auto& transfer : cancelled) drop(transfer);

        int running = 0;
        // The header, body and progress callbacks run inside this call, and so do the client's
        // response and data reports.
        curl_multi_perform(multi, &running);
        int queuedMessages = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queuedMessages)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto found = active.find(message->easy_handle);
            if (found == active.end()) continue;
            // A copy, not a reference into the map, since drop erases that entry.
            auto transfer = found->second;
            // Read before drop: removing the handle makes the message invalid.
            const CURLcode result = message->data.result;
            // The handle has to be out before the client hears of a challenge, because the answer
            // may come within that very call and reconfigure it for the retry.
            drop(transfer);
            // Asking again here also catches a 401 that had no body bytes to trigger the decision.
            if (result == CURLE_OK && !transfer->cancelled && transfer->holdsChallenge()) {
                transfer->client->transportDidReceiveChallenge(URLAuthenticationChallenge(
                    transfer->challengedSpace(), transfer->failedChallenges,
                    std::make_shared<ChallengeSender>(inbox_, transfer)));
            } else {
                transfer->complete(result);
            }
        }

        const auto now = std::chrono::steady_clock::now();
        // The sleep is at most about a second, and shorter when a transfer would become idle
        // sooner.
        auto nextDeadline = now + std::chrono::seconds(1);
        // Collected first and dropped afterwards, because drop erases from the map being walked.
        std::vector<std::shared_ptr<Transfer>> idle;
        for (const auto& [handle, transfer] : active) {
            if (transfer->idleFor(now)) {
                idle.push_back(transfer);
            } else {
                nextDeadline = std::min(nextDeadline, transfer->idleDeadline());
            }
        }
        for (auto& transfer : idle) {
            drop(transfer);
            transfer->fail(URLError::TimedOut);
        }

        // The cast cuts off fractions, so one is added: 200.4 ms left becomes 201, not 200.
        // Otherwise the poll could end just short of the deadline and the loop would spin until it
        // passed.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextDeadline - now).count() + 1;
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::max<long long>(wait, 1)), nullptr);
    }

    // Curl wants each handle out of the multi handle before it is cleaned up, and the transfers
    // may be freed when the map goes at the end of this function.
    for (auto& [handle, transfer] : active) curl_multi_remove_handle(multi, handle);
}

}  // namespace foundation
