/*
 * Keeps one process-wide transport in a mutex-guarded slot and offers a blocking fetch on top of
 * the asynchronous start(). The fetch hands a collector to start() as its client and sleeps until
 * that collector has seen finish or failure.
 */
#include "Frameworks/foundation/URLTransport.h"

#include "Frameworks/foundation/CurlURLTransport.h"
#include "Frameworks/foundation/URLSynchronousCollector.h"

#include <mutex>

namespace foundation {

namespace {

std::mutex& sharedTransportMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<URLTransport>& sharedTransportSlot() {
    static std::shared_ptr<URLTransport> transport;
    return transport;
}

}  // namespace

std::shared_ptr<URLTransport> URLTransport::shared() {
    std::lock_guard guard(sharedTransportMutex());
    auto& transport = sharedTransportSlot();
    // Created on first use, and again after setShared(nullptr) has emptied the slot.
    if (!transport) transport = std::make_shared<CurlURLTransport>();
    return transport;
}

std::shared_ptr<URLTransport> URLTransport::setShared(std::shared_ptr<URLTransport> transport) {
    std::lock_guard guard(sharedTransportMutex());
    auto& slot = sharedTransportSlot();
    auto previous = std::move(slot);
    slot = std::move(transport);
    // This is null when no transport had been created or installed yet.
    return previous;
}

URLSynchronousReply URLTransport::fetchSynchronously(const URLRequest& request) {
    auto collector = std::make_shared<URLSynchronousCollector>();
    auto task = start(request, collector);
    return collector->wait();
}

}  // namespace foundation
