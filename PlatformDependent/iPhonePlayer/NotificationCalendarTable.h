#pragma once

#include <array>
#include <string_view>

// The calendars a repeating local notification can follow, by the number
// scripts use for them. The last four came with system version 4.0; older
// systems lack them, so their numbers name no calendar there.
class NotificationCalendarTable
{
public:
    static constexpr int kSize = 11;

    explicit NotificationCalendarTable(std::string_view systemVersion);
    // Built once, from the device's system version.
    static const NotificationCalendarTable& Shared();

    // Null for a number outside the table or one this system lacks.
    const char* IdentifierAt(int index) const;
    // 0 for an identifier not in the table.
    int IndexOf(std::string_view identifier) const;

private:
    std::array<const char*, kSize> m_Identifiers{};
};
