/*
 * Forwards preference reads and writes to the one installed store through a global pointer, which
 * is not owned here. Without a store, writes report failure, reads fall back to the default, and
 * deleting or saving does nothing. The typed getters share one template that is handed the store's
 * read method to call.
 */
#include "Runtime/Utilities/PlayerPrefs.h"

namespace
{
PlayerPrefsStore* gPlayerPrefsStore = nullptr;

// What the store holds under the key when it holds that kind, else the default.
template <class T, class Read> T ReadOr(std::string_view key, const T& defaultValue, Read read)
{
    // The store writes into this copy, so a read that fails after touching it still returns the
    // caller's default.
    T value = defaultValue;
    // Calling through a pointer to a virtual member still dispatches to the installed store's
    // override.
    if (gPlayerPrefsStore == nullptr || !(gPlayerPrefsStore->*read)(key, value))
        return defaultValue;
    return value;
}
} // namespace

void SetPlayerPrefsStore(PlayerPrefsStore* store)
{
    gPlayerPrefsStore = store;
}

PlayerPrefsStore* GetPlayerPrefsStore()
{
    return gPlayerPrefsStore;
}

bool PlayerPrefs::TrySetInt(const std::string& key, int value)
{
    return gPlayerPrefsStore != nullptr && gPlayerPrefsStore->WriteInt(key, value);
}

bool PlayerPrefs::TrySetFloat(const std::string& key, float value)
{
    // Also false when the store refuses the value, as one that keeps the base class's WriteFloat
    // does.
    return gPlayerPrefsStore != nullptr && gPlayerPrefsStore->WriteFloat(key, value);
}

bool PlayerPrefs::TrySetString(const std::string& key, const std::string& value)
{
    return gPlayerPrefsStore != nullptr && gPlayerPrefsStore->WriteString(key, value);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue)
{
    return ReadOr(key, defaultValue, &PlayerPrefsStore::ReadInt);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue)
{
    return ReadOr(key, defaultValue, &PlayerPrefsStore::ReadFloat);
}

std::string PlayerPrefs::GetString(std::string_view key, const std::string& defaultValue)
{
    return ReadOr(key, defaultValue, &PlayerPrefsStore::ReadString);
}

bool PlayerPrefs::HasKey(std::string_view key)
{
    return gPlayerPrefsStore != nullptr && gPlayerPrefsStore->HasKey(key);
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    if (gPlayerPrefsStore != nullptr)
        gPlayerPrefsStore->DeleteKey(key);
}

void PlayerPrefs::DeleteAll()
{
    if (gPlayerPrefsStore != nullptr)
        gPlayerPrefsStore->DeleteAll();
}

void PlayerPrefs::Save()
{
    if (gPlayerPrefsStore != nullptr)
        gPlayerPrefsStore->Synchronize();
}
