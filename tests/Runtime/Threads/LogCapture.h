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
        Storage().clear();
        SetLogCallback(Record, true);
    }
    ~LogCapture() { SetLogCallback(nullptr, false); }

    bool Contains(const std::string& message) const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return std::find(Storage().begin(), Storage().end(), message) != Storage().end();
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Storage().size();
    }

    // Unguarded: read it only once every thread that logs has finished.
    const std::vector<std::string>& Messages() const { return Storage(); }

private:
    static void Record(const char* message, const char*, LogType)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Storage().push_back(message);
    }
    static std::mutex& Lock()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Storage()
    {
        static std::vector<std::string> messages;
        return messages;
    }
};

struct LoggedEntry
{
    std::string message;
    int mode;
    int instanceID;
};

// Every entry's mode flags and context object, which the log callback does
// not see; main thread only.
class LogModeCapture
{
public:
    LogModeCapture()
    {
        Entries().clear();
        SetLogPreprocessHandler(Record);
    }
    ~LogModeCapture() { SetLogPreprocessHandler(nullptr); }
    const std::vector<LoggedEntry>& entries() const { return Entries(); }

private:
    static void Record(const std::string& message, std::string&, std::string&, int, std::string&, int&, int mode,
                       int instanceID)
    {
        Entries().push_back({message, mode, instanceID});
    }
    static std::vector<LoggedEntry>& Entries()
    {
        static std::vector<LoggedEntry> entries;
        return entries;
    }
};
