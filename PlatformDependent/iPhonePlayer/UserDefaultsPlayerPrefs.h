#pragma once

#include "Runtime/Utilities/PlayerPrefs.h"

namespace foundation {
class UserDefaults;
}

// The player's preferences kept in the app's user defaults (a JSON file),
// beside the app's own settings.
class UserDefaultsPlayerPrefs : public PlayerPrefsStore
{
public:
    // The defaults must outlive the store.
    explicit UserDefaultsPlayerPrefs(foundation::UserDefaults& defaults) : m_Defaults(defaults) {}

    bool ReadInt(const std::string& key, int& value) override;
    bool WriteInt(const std::string& key, int value) override;
    void Synchronize() override;

private:
    foundation::UserDefaults& m_Defaults;
};
