#pragma once
// The seam under URL connections: something that carries a request and reports
// what comes back. The libcurl transport is the default; unit tests install a
// FakeURLTransport.
//
// A transport reports to its client from any thread it likes, in order: any
// authentication challenges, each answered before the next report, at most
// one response, then data chunks, then exactly one of finish or failure (a
// failure may come without a response). After cancel() it may still report
// for a short while; the connection drops such reports.

#include "Frameworks/foundation/URLAuthenticationChallenge.h"
#include "Frameworks/foundation/URLError.h"
#include "Frameworks/foundation/URLRequest.h"
#include "Frameworks/foundation/URLResponse.h"
#include "Frameworks/foundation/Value.h"

#include <memory>
#include <optional>

namespace foundation {

class URLTransportClient {
public:
    virtual ~URLTransportClient() = default;
    virtual void transportDidReceiveResponse(URLResponse response) = 0;
    virtual void transportDidReceiveData(Data chunk) = 0;
    virtual void transportDidFinish() = 0;
    virtual void transportDidFail(URLError error) = 0;
    // Before any response: the server asks for credentials. The transport
    // holds the reply until the challenge's sender is answered.
    virtual void transportDidReceiveChallenge(URLAuthenticationChallenge challenge)
    {
        challenge.sender().continueWithoutCredentialForAuthenticationChallenge();
    }
};

class URLTransportTask {
public:
    virtual ~URLTransportTask() = default;
    // Stops the transfer; the client hears nothing more of it once the
    // transport has caught up.
    virtual void cancel() = 0;
};

struct URLSynchronousReply {
    std::optional<Data> data;  // none when the request failed
    std::optional<URLResponse> response;
    std::optional<URLError> error;
};

class URLTransport {
public:
    virtual ~URLTransport() = default;

    // The transport new connections use: libcurl unless a test replaced it.
    static std::shared_ptr<URLTransport> shared();
    // Installs transport (nullptr restores libcurl) and answers the previous one.
    static std::shared_ptr<URLTransport> setShared(std::shared_ptr<URLTransport> transport);

    virtual std::shared_ptr<URLTransportTask> start(const URLRequest& request,
                                                    std::shared_ptr<URLTransportClient> client) = 0;

    // Blocks the calling thread until the reply is complete. Needs no run
    // loop, so it works on any thread.
    virtual URLSynchronousReply fetchSynchronously(const URLRequest& request);
};

}  // namespace foundation
