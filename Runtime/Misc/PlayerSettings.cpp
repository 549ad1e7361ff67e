/*
 * Publishes the loaded settings to engine-core code and turns stored values into ones the running
 * player can use. InitializeClass maps older field names, CheckConsistency limits two fields to
 * their valid ranges, and the queries rely on those limits or check their own argument. FinishLoad
 * installs the object and the destructor withdraws it.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include <algorithm>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/GfxDeviceHooks.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kOrientationCount = 4;
} // namespace

PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

PlayerSettings::~PlayerSettings()
{
    // Withdraws the access pointer only while it still points here, so destroying one instance
    // cannot unhook another installed after it.
    if (&GetPlayerSettingsAccess() == this)
        SetPlayerSettingsAccess(nullptr);
}

void PlayerSettings::InitializeClass()
{
    // Data stored under the first name is read into the field that Transfer knows by the second.
    RegisterFieldRename(kClassName, "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterFieldRename(kClassName, "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    SetPlayerSettingsAccess(this);
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Out-of-range values move to the nearest end: a stored 7 becomes 2, and -1 becomes 0.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

int PlayerSettings::GetEffectiveColorSpace() const
{
    return InstalledHooks<GfxDeviceHooks>::Get().HasSRGBReadWrite() ? m_ActiveColorSpace : 0;
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    if (orientation < 0 || orientation >= kOrientationCount)
    {
        LogConsoleMessage("orientation out of range", 0, "Runtime/Misc/ProjectSettings", __LINE__, kLogError);
        return false;
    }
    return m_AllowedAutorotate[orientation];
}

void PlayerSettings::SetAutorotationAllowed(int orientation, bool allowed)
{
    if (orientation >= 0 && orientation < kOrientationCount)
        m_AllowedAutorotate[orientation] = allowed;
}

int PlayerSettings::GetRequestedScreenOrientation() const
{
    // Stored orientations 0-4 (4 rotates automatically) to the screen manager's.
    constexpr int kRequested[] = {1, 2, 4, 3, 5};
    // Checked before indexing: stored 2 gives 4, stored 4 gives 5, and -1 or 5 gives 0.
    const bool known = m_DefaultScreenOrientation >= 0 && m_DefaultScreenOrientation < 5;
    return known ? kRequested[m_DefaultScreenOrientation] : 0;
}

IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

PlayerSettings* GetPlayerSettings()
{
    return static_cast<PlayerSettings*>(GetGlobalManager(kPlayerSettingsSlot));
}
