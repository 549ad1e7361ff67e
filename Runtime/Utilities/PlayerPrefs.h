#pragma once

#include <string>

// Where the host keeps the player's preferences. The shell installs its
// store at start-up; until then nothing is stored and every read gives the
// caller's default.
class PlayerPrefsStore
{
public:
    virtual ~PlayerPrefsStore() = default;
    // False when nothing is stored under the key or it is not an integer that fits.
    virtual bool ReadInt(const std::string& key, int& value) = 0;
    virtual bool WriteInt(const std::string& key, int value) = 0;
    virtual void Synchronize() = 0;
};

// Null removes the store; it must outlive its installation.
void SetPlayerPrefsStore(PlayerPrefsStore* store);

// Small values the player keeps between runs (the quality level, the screen size).
class PlayerPrefs
{
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    // False when there is no store to keep it.
    static bool TrySetInt(const std::string& key, int value);
    // Writes what was set so far.
    static void Save();
};
