/*
 * Keeps a time that only moves forward, pushed on by waits, by advance or by skip. All of them go
 * through moveTo, which changes the atomic time without a lock. Only advance asks the attached
 * clients for due times and runs their work. The client list has its own mutex and is copied
 * before each pass, so that lock is not held while a client runs.
 */
#include "Frameworks/foundation/VirtualClock.h"

#include "Frameworks/foundation/RealTimeWork.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace foundation {

namespace {

// How long a wait kept in pace with real-time work lasts at most, so that the
// clock jumps again soon after the last such work ends without a word.
constexpr TimeInterval kLongestPacedWait = 0.01;

}  // namespace

void VirtualClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup,
                             TimeInterval deadline, const std::function<bool()>& woken) {
    if (woken()) return;
    if (!std::isfinite(deadline)) {
        // An infinite or NaN deadline gives no time to jump to, so only a real wakeup ends this
        // wait.
        wakeup.wait(lock, woken);
        return;
    }
    if (policy_ == RealTimeWorkPolicy::KeepPace && RealTimeWork::outstanding()) {
        using Seconds = std::chrono::duration<double>;
        const auto start = std::chrono::steady_clock::now();
        // With 3 seconds to go this waits at most 0.01 and returns short of the deadline, so a
        // caller that needs the deadline has to call again.
        const TimeInterval wait = std::min(deadline - now(), kLongestPacedWait);
        wakeup.wait_for(lock, Seconds(wait), woken);
        const TimeInterval waited = Seconds(std::chrono::steady_clock::now() - start).count();
        moveTo(std::min(deadline, now() + waited));
        return;
    }
    moveTo(deadline);
}

void VirtualClock::advance(TimeInterval seconds) {
    const TimeInterval target = now() + std::max<TimeInterval>(seconds, 0);
    for (;;) {
        // From 0, advance(5) with work due at 2 and 4 stops at 2, then 4, then ends at 5. Due
        // times are asked for afresh each round because work just run may have scheduled more.
        std::optional<TimeInterval> earliest;
        for (ClockClient* client : clientsSnapshot()) {
            const auto due = client->nextDueTime();
            if (due && *due <= target && (!earliest || *due < *earliest)) earliest = due;
        }
        if (!earliest) break;
        moveTo(*earliest);
        for (ClockClient* client : clientsSnapshot()) client->runDueWork();
    }
    moveTo(target);
    for (ClockClient* client : clientsSnapshot()) client->runDueWork();
}

void VirtualClock::skip(TimeInterval seconds) { moveTo(now() + std::max<TimeInterval>(seconds, 0)); }

void VirtualClock::moveTo(TimeInterval when) {
    TimeInterval current = now_.load();
    // A failed exchange reloads current, so the loop gives up once another thread has moved the
    // time as far or further.
    while (when > current && !now_.compare_exchange_weak(current, when)) {
    }
}

void VirtualClock::attach(ClockClient* client) {
    std::lock_guard guard(clientsMutex_);
    clients_.push_back(client);
}

void VirtualClock::detach(ClockClient* client) {
    std::lock_guard guard(clientsMutex_);
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

std::vector<ClockClient*> VirtualClock::clientsSnapshot() {
    std::lock_guard guard(clientsMutex_);
    return clients_;
}

}  // namespace foundation
