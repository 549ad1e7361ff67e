/*
 * Installs a sink that appends each line to a vector under a mutex, so lines may arrive from other
 * threads while a test reads them.
 */
#include "Frameworks/foundation/LogCapture.h"

namespace foundation {

LogCapture::LogCapture() {
    previous_ = setLogSink([this](const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

// Nested captures must end in reverse order, since each puts back the sink it found.
LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string LogCapture::text() const {
    std::string all;
    for (const std::string& line : lines()) {
        all += line;
        all += '\n';
    }
    return all;
}

bool LogCapture::contains(std::string_view fragment) const { return text().find(fragment) != std::string::npos; }

}  // namespace foundation
