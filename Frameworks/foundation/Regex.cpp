/*
 * Compiles and runs ICU patterns. A search converts the text to an ICU string, builds its own
 * matcher over that copy and turns the matcher's groups into Range values, so the shared compiled
 * pattern carries no search state. When ICU reports an error the caller gets nullopt, no matches
 * or the unchanged text.
 */
#include "Frameworks/foundation/Regex.h"

#include "Frameworks/foundation/IcuText.h"

#include <unicode/regex.h>

#include <algorithm>

namespace foundation {

namespace {

RegexMatch currentRegexMatch(const icu::RegexMatcher& matcher) {
    RegexMatch match;
    // ICU's groupCount leaves out group 0, hence the <=: a pattern with two capture groups yields
    // three entries.
    for (int32_t group = 0; group <= matcher.groupCount(); ++group) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = matcher.start(group, status);
        const int32_t end = matcher.end(group, status);
        // ICU answers a start of -1 for a group that took no part. Matching (a)|(b) against "b"
        // gives {0, 1}, {not found} and {0, 1}.
        match.groups.push_back(U_FAILURE(status) || start < 0
                                   ? Range::none()
                                   : Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
    }
    return match;
}

std::unique_ptr<icu::RegexMatcher> makeMatcher(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status)) return nullptr;
    return matcher;
}

}  // namespace

Regex::Regex(std::shared_ptr<const icu::RegexPattern> pattern) : pattern_(std::move(pattern)) {}

std::optional<Regex> Regex::compile(std::string_view pattern, Options options) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    const uint32_t flags = options == Options::CaseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toIcuString(pattern), flags, where, status));
    if (U_FAILURE(status) || !compiled) return std::nullopt;
    return Regex(std::move(compiled));
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    return firstMatch(text, Range{0, Range::notFound});
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text, Range within) const {
    // The matcher keeps a pointer to the text, so the text must outlive it.
    const icu::UnicodeString unicode = toIcuString(text);
    auto matcher = makeMatcher(*pattern_, unicode);
    if (!matcher) return std::nullopt;
    const auto length = static_cast<std::size_t>(unicode.length());
    const std::size_t begin = std::min(within.location, length);
    // The length is cut to what remains before it is added, so Range::notFound as a length cannot
    // overflow: location 3 in a text of 5 units gives 3 to 5.
    const std::size_t end = begin + std::min(within.length, length - begin);
    UErrorCode status = U_ZERO_ERROR;
    // ICU anchors ^ and $ at the region's bounds by default, and lookbehind cannot see past them.
    matcher->region(static_cast<int64_t>(begin), static_cast<int64_t>(end), status);
    if (U_FAILURE(status) || !matcher->find()) return std::nullopt;
    return currentRegexMatch(*matcher);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    const icu::UnicodeString unicode = toIcuString(text);
    auto matcher = makeMatcher(*pattern_, unicode);
    std::vector<RegexMatch> matches;
    // ICU steps past an empty match itself, so this loop always ends.
    while (matcher && matcher->find()) matches.push_back(currentRegexMatch(*matcher));
    return matches;
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacementTemplate) const {
    const icu::UnicodeString unicode = toIcuString(text);
    auto matcher = makeMatcher(*pattern_, unicode);
    if (!matcher) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString replaced = matcher->replaceAll(toIcuString(replacementTemplate), status);
    if (U_FAILURE(status)) return std::string(text);
    return fromIcuString(replaced);
}

}  // namespace foundation
