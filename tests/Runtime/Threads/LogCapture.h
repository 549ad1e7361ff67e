#pragma once

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// Collects the messages logged from any thread while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        Messages().clear();
        SetLogCallback(Record, true);
    }
    ~LogCapture() { SetLogCallback(nullptr, false); }

    bool Contains(const std::string& message) const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return std::find(Messages().begin(), Messages().end(), message) != Messages().end();
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Messages().size();
    }

private:
    static void Record(const char* message, const char*, LogType)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Messages().push_back(message);
    }
    static std::mutex& Lock()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
};
