/*
 * Finds the engine's number for the user's first preferred language and keeps it in the device
 * fact cache. The user defaults are read only while the cached number is unset, so a later change
 * of the preference is not seen as long as that number stands.
 */
#include "PlatformDependent/iPhonePlayer/ApplicationImpl.h"

#include <optional>
#include <string_view>

#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/foundation/Value.h"
#include "PlatformDependent/iPhonePlayer/DeviceFactCache.h"

namespace
{
struct LanguageNumber
{
    std::string_view code;
    int number;
};

// Two-letter language codes and the engine's numbers for them; the older
// codes "iw" and "in" still name Hebrew and Indonesian, "hr" and "sr" share one.
constexpr LanguageNumber kLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"cs", 7},  {"da", 8},
    {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17},
    {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24},
    {"lt", 25}, {"no", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"hr", 31}, {"sr", 31}, {"sk", 32},
    {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

// One past the highest number in the table, so it cannot be mistaken for a listed language.
constexpr int kUnknownLanguage = 40;

char LowerAscii(char c)
{
    // Does not depend on the C locale, as std::tolower does; other bytes pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int LanguageOfFirstPreference()
{
    const std::optional<foundation::Array> languages =
        foundation::UserDefaults::standard().arrayForKey("AppleLanguages");
    if (!languages || languages->empty())
        return kUnknownLanguage;
    const std::string* first = languages->front().string();
    if (first == nullptr || first->size() < 2)
        return kUnknownLanguage;
    // Only the first two characters count, so "pt-BR" becomes "pt" and gives 28. The array has no
    // terminating zero, hence the explicit length of 2 below.
    const char code[] = {LowerAscii((*first)[0]), LowerAscii((*first)[1])};
    for (const LanguageNumber& language : kLanguages)
        if (language.code == std::string_view(code, 2))
            return language.number;
    return kUnknownLanguage;
}
} // namespace

int ApplicationImpl::GetSystemLanguage()
{
    int& language = CachedDeviceFacts().systemLanguage;
    // The variable is a reference into the cache, so this assignment is what saves the result for
    // later calls.
    if (language == DeviceFactCache::kUnset)
        language = LanguageOfFirstPreference();
    return language;
}
