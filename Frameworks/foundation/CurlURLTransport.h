#pragma once
// The real transport: libcurl's multi interface driven by one worker thread
// for all transfers. TLS peers are always verified (certificate and host
// name); only http and https are spoken, redirects included. A 401 reply
// that offers Basic authentication is a challenge for the client; a
// credential makes the request again, at the address that challenged.
//
// The time-out of a request is an idle time-out, as callers expect of it: the
// transfer fails when nothing at all has moved (connecting, sending or
// receiving) for that long, however long the whole transfer takes.

#include "Frameworks/foundation/URLTransport.h"

#include <memory>
#include <thread>

namespace foundation {

class CurlURLTransport final : public URLTransport {
public:
    CurlURLTransport();
    // Abandons transfers still running (their clients hear nothing more) and
    // joins the worker.
    ~CurlURLTransport() override;

    std::shared_ptr<URLTransportTask> start(const URLRequest& request,
                                            std::shared_ptr<URLTransportClient> client) override;

private:
    struct Transfer;
    struct Inbox;
    class Task;
    class ChallengeSender;

    void workerMain();

    std::shared_ptr<Inbox> inbox_;
    std::thread worker_;
};

}  // namespace foundation
