#pragma once

#include <string>
#include <string_view>

// Where the host keeps the player's preferences. The shell installs its
// store at start-up; until then nothing is stored and every read gives the
// caller's default. A value is read only by the getter of its own kind.
// Reads take the key as a view, so a script's key narrowed on the stack is
// looked up without building a string.
class PlayerPrefsStore
{
public:
    virtual ~PlayerPrefsStore() = default;
    // False when nothing is stored under the key or it is not an integer that fits.
    virtual bool ReadInt(std::string_view key, int& value) = 0;
    virtual bool WriteInt(const std::string& key, int value) = 0;
    virtual void Synchronize() = 0;
    // A store that keeps only integers has no other kind of value.
    virtual bool ReadFloat(std::string_view, float&) { return false; }
    virtual bool WriteFloat(const std::string&, float) { return false; }
    virtual bool ReadString(std::string_view, std::string&) { return false; }
    virtual bool WriteString(const std::string&, const std::string&) { return false; }
    virtual bool HasKey(std::string_view) { return false; }
    virtual void DeleteKey(const std::string&) {}
    // Every key the store holds, whoever wrote it.
    virtual void DeleteAll() {}
};

// Null removes the store; it must outlive its installation.
void SetPlayerPrefsStore(PlayerPrefsStore* store);
// Null while no store is installed.
PlayerPrefsStore* GetPlayerPrefsStore();

// Small values the player and its scripts keep between runs (the quality
// level, the screen size, whatever a script names).
class PlayerPrefs
{
public:
    // False when there is no store to keep it.
    static bool TrySetInt(const std::string& key, int value);
    static bool TrySetFloat(const std::string& key, float value);
    static bool TrySetString(const std::string& key, const std::string& value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, const std::string& defaultValue = std::string());
    static bool HasKey(std::string_view key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes what was set so far.
    static void Save();
};
