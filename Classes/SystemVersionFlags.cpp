/*
 * Turns the system version string into flags that other code can test cheaply.
 */
#include "Classes/SystemVersionFlags.h"

#include "Frameworks/foundation/StringUtils.h"

SystemVersionFlags SystemVersionFlags::For(const std::string& systemVersion)
{
    SystemVersionFlags flags;
    flags.atLeast30 = IsSystemVersionAtLeast(systemVersion, "3.0");
    flags.atLeast31 = IsSystemVersionAtLeast(systemVersion, "3.1");
    flags.atLeast43 = IsSystemVersionAtLeast(systemVersion, "4.3");
    flags.atLeast50 = IsSystemVersionAtLeast(systemVersion, "5.0");
    return flags;
}

SystemVersionFlags& GetSystemVersionFlags()
{
    // All flags are false until a caller assigns through the returned reference.
    static SystemVersionFlags flags;
    return flags;
}

bool IsSystemVersionAtLeast(const std::string& systemVersion, const std::string& minimum)
{
    // Ascending means systemVersion sorts before minimum, so an equal version passes: "5.0"
    // satisfies "5.0", "4.3" does not.
    return foundation::compare(systemVersion, minimum, foundation::StringOptions::Numeric) !=
           foundation::ComparisonResult::Ascending;
}
