#pragma once

#include <string>
#include <string_view>

#include "Runtime/Utilities/PlayerPrefs.h"

namespace foundation {
class UserDefaults;
}

// The player's preferences kept in the app's user defaults (a JSON file),
// one key each, beside the app's own settings: integers (and the app's
// booleans, as 0 or 1) as whole numbers, floats as fractional numbers, texts
// as strings.
class UserDefaultsPlayerPrefs : public PlayerPrefsStore
{
public:
    // The defaults must outlive the store.
    explicit UserDefaultsPlayerPrefs(foundation::UserDefaults& defaults) : m_Defaults(defaults) {}

    bool ReadInt(std::string_view key, int& value) override;
    bool WriteInt(const std::string& key, int value) override;
    bool ReadFloat(std::string_view key, float& value) override;
    bool WriteFloat(const std::string& key, float value) override;
    bool ReadString(std::string_view key, std::string& value) override;
    bool WriteString(const std::string& key, const std::string& value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(const std::string& key) override;
    // The app's own settings go too: they share the store.
    void DeleteAll() override;
    void Synchronize() override;

private:
    foundation::UserDefaults& m_Defaults;
};
