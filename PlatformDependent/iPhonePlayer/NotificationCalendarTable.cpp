/*
 * Maps calendar numbers to identifiers and back, with the set cut down to what the system version
 * supports. The constructor fills the leading slots and leaves the rest null; both lookups treat a
 * null slot as no calendar.
 */
#include "PlatformDependent/iPhonePlayer/NotificationCalendarTable.h"

#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/Device.h"

#include <cstddef>

namespace
{
// ICU's calendar types, in the scripts' numbering.
constexpr std::array<const char*, NotificationCalendarTable::kSize> kCalendarIdentifiers = {
    "gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil",
    "japanese", "roc", "persian", "indian", "iso8601"};
constexpr int kFirstCalendarOfVersion4 = 7;
} // namespace

NotificationCalendarTable::NotificationCalendarTable(std::string_view systemVersion)
{
    // Numeric comparison takes runs of digits as numbers, so "10.0" ranks after "4.0", where plain
    // text order would put it before. Version 3.2 fills slots 0 to 6 only.
    const bool hasVersion4Calendars = foundation::compare(systemVersion, "4.0", foundation::StringOptions::Numeric) !=
                                      foundation::ComparisonResult::Ascending;
    const int size = hasVersion4Calendars ? kSize : kFirstCalendarOfVersion4;
    for (int index = 0; index < size; ++index)
        m_Identifiers[static_cast<std::size_t>(index)] = kCalendarIdentifiers[static_cast<std::size_t>(index)];
}

const NotificationCalendarTable& NotificationCalendarTable::Shared()
{
    static const NotificationCalendarTable table(ui::Device::current().systemVersion);
    return table;
}

const char* NotificationCalendarTable::IdentifierAt(int index) const
{
    if (index < 0 || index >= kSize)
        return nullptr;
    return m_Identifiers[static_cast<std::size_t>(index)];
}

int NotificationCalendarTable::IndexOf(std::string_view identifier) const
{
    for (int index = 0; index < kSize; ++index)
    {
        const char* known = m_Identifiers[static_cast<std::size_t>(index)];
        if (known != nullptr && identifier == known)
            return index;
    }
    // Also the number of the first calendar, so a caller cannot tell an unknown identifier from
    // "gregorian".
    return 0;
}
