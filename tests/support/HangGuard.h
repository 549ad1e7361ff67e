#pragma once
// Ends the test program with a message when its scope is still running after
// a deadline: a test that would hang fails instead of waiting for ever.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace quorva::test {

class HangGuard {
public:
    HangGuard(std::string what, std::chrono::seconds deadline) : what_(std::move(what)) {
        watcher_ = std::thread([this, deadline] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (finished_.wait_for(lock, deadline, [this] { return done_; })) return;
            std::fprintf(stderr, "%s did not finish within %lld s\n", what_.c_str(),
                         static_cast<long long>(deadline.count()));
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        });
    }
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        finished_.notify_one();
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace quorva::test
