/*
 * Keeps preferences in the user defaults, where each value carries its own type. A read returns
 * false and leaves the caller's variable untouched when the key is absent or holds an unsuitable
 * type, while a write passes the value on and reports true.
 */
#include "PlatformDependent/iPhonePlayer/UserDefaultsPlayerPrefs.h"

#include <limits>

#include "Frameworks/foundation/UserDefaults.h"

bool UserDefaultsPlayerPrefs::ReadInt(std::string_view key, int& value)
{
    const std::optional<foundation::Value> stored = m_Defaults.objectForKey(key);
    // Whole numbers and booleans are integers; text or a fraction is not.
    if (!stored)
        return false;
    if (stored->type() == foundation::Value::Type::Bool)
    {
        value = stored->boolValue() ? 1 : 0;
        return true;
    }
    if (stored->type() != foundation::Value::Type::Integer)
        return false;
    const std::int64_t number = stored->integerValue();
    // Checked in 64 bits before narrowing: 3000000000 is above 2147483647, so it is refused rather
    // than wrapped to a negative number.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(number);
    return true;
}

bool UserDefaultsPlayerPrefs::WriteInt(const std::string& key, int value)
{
    m_Defaults.setInteger(key, value);
    return true;
}

bool UserDefaultsPlayerPrefs::ReadFloat(std::string_view key, float& value)
{
    const std::optional<foundation::Value> stored = m_Defaults.objectForKey(key);
    // A whole number stored by WriteInt is not converted, so it reads as missing here.
    if (!stored || stored->type() != foundation::Value::Type::Real)
        return false;
    value = static_cast<float>(stored->doubleValue());
    return true;
}

bool UserDefaultsPlayerPrefs::WriteFloat(const std::string& key, float value)
{
    // Widening a float to double is exact, so the cast in ReadFloat can give back the same number.
    m_Defaults.setDouble(key, value);
    return true;
}

bool UserDefaultsPlayerPrefs::ReadString(std::string_view key, std::string& value)
{
    const std::optional<foundation::Value> stored = m_Defaults.objectForKey(key);
    // Numbers are not turned into text; string() is null for them.
    if (!stored || stored->string() == nullptr)
        return false;
    value = *stored->string();
    return true;
}

bool UserDefaultsPlayerPrefs::WriteString(const std::string& key, const std::string& value)
{
    m_Defaults.setObject(key, foundation::Value(value));
    return true;
}

bool UserDefaultsPlayerPrefs::HasKey(std::string_view key)
{
    // A value of any type counts, so a key can exist while a typed read of it still fails.
    return m_Defaults.objectForKey(key).has_value();
}

void UserDefaultsPlayerPrefs::DeleteKey(const std::string& key)
{
    m_Defaults.removeObjectForKey(key);
}

void UserDefaultsPlayerPrefs::DeleteAll()
{
    for (const std::string& key : m_Defaults.dictionaryRepresentation().keys())
        m_Defaults.removeObjectForKey(key);
}

void UserDefaultsPlayerPrefs::Synchronize()
{
    m_Defaults.synchronize();
}
