/*
 * Keeps integer preferences in a map that a test can fill beforehand or inspect afterwards. Writes
 * are visible to reads at once, so synchronizing has nothing to do.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "Runtime/Utilities/PlayerPrefs.h"

// Player preferences kept in memory, so tests can read what was stored.
class MapPlayerPrefs final : public PlayerPrefsStore
{
public:
    bool ReadInt(std::string_view key, int& value) override
    {
        const auto found = values.find(std::string(key));
        // A missing key returns false and leaves the caller's value untouched.
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
    bool WriteInt(const std::string& key, int value) override
    {
        values[key] = value;
        return true;
    }
    void Synchronize() override {}

    std::map<std::string, int> values;
};
