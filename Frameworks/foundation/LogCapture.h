#pragma once
// Collects log lines while it lives, so tests can check what was logged.
// Installing one replaces the current sink; destroying it puts that sink back.

#include "Frameworks/foundation/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // The whole capture as one text, a newline after each line.
    std::string text() const;
    bool contains(std::string_view fragment) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace foundation
