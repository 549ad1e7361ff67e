/*
 * Turns a transport's separate reports into one reply: each report stores its part under the
 * mutex, and finish or failure wakes the waiting caller.
 */
#include "Frameworks/foundation/URLSynchronousCollector.h"

namespace foundation {

void URLSynchronousCollector::transportDidReceiveResponse(URLResponse response) {
    std::lock_guard guard(mutex_);
    reply_.response = std::move(response);
}

void URLSynchronousCollector::transportDidReceiveData(Data chunk) {
    std::lock_guard guard(mutex_);
    body_.insert(body_.end(), chunk.begin(), chunk.end());
}

void URLSynchronousCollector::transportDidFinish() {
    std::lock_guard guard(mutex_);
    // The data is handed over only on finish, so a failure after some chunks still leaves it
    // unset.
    reply_.data = std::move(body_);
    complete();
}

void URLSynchronousCollector::transportDidFail(URLError error) {
    std::lock_guard guard(mutex_);
    reply_.error = std::move(error);
    complete();
}

URLSynchronousReply URLSynchronousCollector::wait() {
    std::unique_lock lock(mutex_);
    // The predicate also covers a transport that completed before wait() was called.
    completed_.wait(lock, [this] { return done_; });
    return std::move(reply_);
}

// Callers hold mutex_, which guards done_.
void URLSynchronousCollector::complete() {
    done_ = true;
    completed_.notify_all();
}

}  // namespace foundation
