#pragma once
// Gathers a transport's reports into one whole reply, for a caller that waits
// for it. Reports may come from any thread.

#include "Frameworks/foundation/URLTransport.h"

#include <condition_variable>
#include <mutex>

namespace foundation {

class URLSynchronousCollector final : public URLTransportClient {
public:
    void transportDidReceiveResponse(URLResponse response) override;
    void transportDidReceiveData(Data chunk) override;
    void transportDidFinish() override;
    void transportDidFail(URLError error) override;

    // Blocks until the transport finished or failed.
    URLSynchronousReply wait();

private:
    void complete();

    std::mutex mutex_;
    std::condition_variable completed_;
    URLSynchronousReply reply_;
    Data body_;
    bool done_ = false;
};

}  // namespace foundation
