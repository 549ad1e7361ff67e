/*
 * Answers the engine's questions about the host, such as its memory, its folders and the sample
 * count to draw with. InstallPlayerHostServices registers the memory and folder functions as
 * pointers, so they can be called long after start-up, and then installs the other platform hooks.
 * The bundle path is kept here and read at each query, so a later change shows in the next answer.
 */
#include "PlatformDependent/iPhonePlayer/HostServices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/UserConfig.h"
#include "Frameworks/foundation/UserDefaults.h"
#include "PlatformDependent/iPhonePlayer/NotificationCalendarTable.h"
#include "PlatformDependent/iPhonePlayer/PlayerAdHooks.h"
#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"
#include "PlatformDependent/iPhonePlayer/PlayerEngineHooks.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerGameCenterHooks.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotificationHooks.h"
#include "PlatformDependent/iPhonePlayer/UserDefaultsPlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/HandheldImpl.h"
#include "PlatformDependent/iPhonePlayer/iPhoneWWW.h"
#include "Runtime/Misc/QualitySettingsHooks.h"
#include "Runtime/Utilities/PlatformUtility.h"

namespace
{
std::string gPlayerBundlePath;

std::string UserCacheDirectory()
{
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    // A relative path is passed over, just like an unset variable, and HOME is used. With HOME
    // missing too, the result is "/.cache/quorva".
    if (cacheHome != nullptr && cacheHome[0] == '/')
        return std::string(cacheHome) + "/quorva";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.cache/quorva";
}
} // namespace

int QueryPhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it can't tell, and the answer is then 0.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened before multiplying, as long may have only 32 bits: 1048576 pages of 4096 bytes are
    // 4294967296 bytes, too many for it, and give 4096 MB.
    const std::int64_t megabytes = static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
    return static_cast<int>(megabytes);
}

std::string QueryBundlePath()
{
    // An empty path means that none was set, so setting an empty one brings the app's bundle back.
    return gPlayerBundlePath.empty() ? foundation::Bundle::main().bundlePath() : gPlayerBundlePath;
}

void SetPlayerBundlePath(const std::string& bundlePath)
{
    gPlayerBundlePath = bundlePath;
}

std::string GetSearchPathDirectory(SearchPathDirectory kind)
{
    switch (kind)
    {
    case kCachesDirectory:
        return UserCacheDirectory();
    case kLibraryDirectory:
        return foundation::userConfigDirectory() + "/Library";
    case kDocumentsDirectory:
        return foundation::userConfigDirectory() + "/Documents";
    }
    return std::string();
}

std::string GetCachesDirectoryPath()
{
    return GetSearchPathDirectory(kCachesDirectory);
}

std::string GetLibraryDirectoryPath()
{
    return GetSearchPathDirectory(kLibraryDirectory);
}

std::string GetDocumentsDirectoryPath()
{
    return GetSearchPathDirectory(kDocumentsDirectory);
}

int PlayerGetMsaaSampleCount(int defaultSamples)
{
    constexpr int kMaximumSamples = 4;
    if (!PlayerIsFirstLevelLoaded())
        return defaultSamples;
    // Limited at both ends: 8 gives 4, and -1 gives 0. The quality settings are not asked before
    // the first level is loaded.
    return std::clamp(InstalledHooks<QualitySettingsHooks>::Get().GetAntiAliasing(), 0, kMaximumSamples);
}

void InstallPlayerHostServices()
{
    // Static because only its address is handed over: the store must outlive this function.
    static UserDefaultsPlayerPrefs preferences(foundation::UserDefaults::standard());
    SetPlayerPrefsStore(&preferences);
    SetPhysicalMemoryQuery(&QueryPhysicalMemoryMB);
    SetHostFolderQueries(&QueryBundlePath, &GetSearchPathDirectory);
    InstallPlayerEngineHooks();
    InstallPlayerDeviceHooks();
    InstallPlayerHandheldHooks();
    InstallPlayerAdHooks();
    InstallPlayerGameCenterHooks();
    InstallPlayerNotificationHooks();
    InstalliPhoneDownloads();
    // The calendars a notification can repeat by follow the system the app starts on.
    NotificationCalendarTable::Shared();
}
