#include "Runtime/Utilities/PlayerPrefs.h"

namespace
{
PlayerPrefsStore* gPlayerPrefsStore = nullptr;
}

void SetPlayerPrefsStore(PlayerPrefsStore* store)
{
    gPlayerPrefsStore = store;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    int value = defaultValue;
    if (gPlayerPrefsStore == nullptr || !gPlayerPrefsStore->ReadInt(key, value))
        return defaultValue;
    return value;
}

bool PlayerPrefs::TrySetInt(const std::string& key, int value)
{
    return gPlayerPrefsStore != nullptr && gPlayerPrefsStore->WriteInt(key, value);
}

void PlayerPrefs::Save()
{
    if (gPlayerPrefsStore != nullptr)
        gPlayerPrefsStore->Synchronize();
}
