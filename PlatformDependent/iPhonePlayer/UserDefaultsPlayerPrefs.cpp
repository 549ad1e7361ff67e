#include "PlatformDependent/iPhonePlayer/UserDefaultsPlayerPrefs.h"

#include <limits>

#include "Frameworks/foundation/UserDefaults.h"

bool UserDefaultsPlayerPrefs::ReadInt(const std::string& key, int& value)
{
    const std::optional<foundation::Value> stored = m_Defaults.objectForKey(key);
    // Only a whole number that fits is an integer preference; text or a fraction is not.
    if (!stored || stored->type() != foundation::Value::Type::Integer)
        return false;
    const std::int64_t number = stored->integerValue();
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

void UserDefaultsPlayerPrefs::Synchronize()
{
    m_Defaults.synchronize();
}
