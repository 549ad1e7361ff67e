/*
 * Copies a platform ad error into plain strings, passing a missing text on as a null pointer so
 * that one conversion handles both cases.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneADError.h"

#include "Frameworks/ui/ADError.h"
#include "PlatformDependent/iPhonePlayer/StringConversions.h"

iPhoneADError MakeiPhoneADError(const ui::ADError& error)
{
    const auto text = [](const std::optional<std::string>& platformText) {
        return MakeStdStringFromNSString(platformText ? &*platformText : nullptr);
    };
    return iPhoneADError{error.code, text(error.localizedDescription), text(error.localizedFailureReason)};
}
