/*
 * Looks a name up in ICU, whose factory answers an unrecognised name with its unknown zone instead
 * of failing, so that zone becomes nullopt here.
 */
#include "Frameworks/foundation/TimeZoneLookup.h"

#include "Frameworks/foundation/IcuText.h"

#include <unicode/timezone.h>

#include <memory>

namespace foundation {

std::optional<std::string> knownTimeZoneNamed(std::string_view name)
{
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcuString(name)));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;
    icu::UnicodeString id;
    zone->getID(id);
    return fromIcuString(id);
}

}  // namespace foundation
