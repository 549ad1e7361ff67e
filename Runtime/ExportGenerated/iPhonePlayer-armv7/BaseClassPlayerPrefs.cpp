#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassPlayerPrefs.h"

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Utilities/PlayerPrefs.h"

// The internal calls of MirunEngine.PlayerPrefs: values kept between runs in
// the host's preference store, which the application's own settings share.
// A value is read back only by the getter of its own kind; anything else
// gives the caller's default.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace PlayerPrefsBindings
{
// False only while no store is installed: the host's store takes every value.
MonoBoolean TrySetInt(MonoString* key, int value)
{
    return PlayerPrefs::TrySetInt(ManagedStringToStdString(key), value);
}

MonoBoolean TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefs::TrySetFloat(ManagedStringToStdString(key), value);
}

MonoBoolean TrySetString(MonoString* key, MonoString* value)
{
    return PlayerPrefs::TrySetString(ManagedStringToStdString(key), ManagedStringToStdString(value));
}

int GetInt(MonoString* key, int defaultValue)
{
    return PlayerPrefs::GetInt(ManagedStringView(key).View(), defaultValue);
}

float GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ManagedStringView(key).View(), defaultValue);
}

MonoString* GetString(MonoString* key, MonoString* defaultValue)
{
    return StdStringToManaged(
        PlayerPrefs::GetString(ManagedStringView(key).View(), ManagedStringToStdString(defaultValue)));
}

MonoBoolean HasKey(MonoString* key)
{
    return PlayerPrefs::HasKey(ManagedStringView(key).View());
}

void DeleteKey(MonoString* key)
{
    PlayerPrefs::DeleteKey(ManagedStringToStdString(key));
}

void DeleteAll()
{
    PlayerPrefs::DeleteAll();
}

void Save()
{
    PlayerPrefs::Save();
}

#define PREFS_CALL(name, function) RegisterBinding<"MirunEngine.PlayerPrefs::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    PREFS_CALL(TrySetInt, &TrySetInt),
    PREFS_CALL(TrySetFloat, &TrySetFloat),
    PREFS_CALL(TrySetSetString, &TrySetString),
    PREFS_CALL(GetInt, &GetInt),
    PREFS_CALL(GetFloat, &GetFloat),
    PREFS_CALL(GetString, &GetString),
    PREFS_CALL(HasKey, &HasKey),
    PREFS_CALL(DeleteKey, &DeleteKey),
    PREFS_CALL(DeleteAll, &DeleteAll),
    PREFS_CALL(Save, &Save),
};
} // namespace PlayerPrefsBindings

std::span<const InternalCallRegistration> PlayerPrefsRegistrations()
{
    return PlayerPrefsBindings::kRegistrations;
}
