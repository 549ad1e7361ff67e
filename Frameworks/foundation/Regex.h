#pragma once
// Regular expressions with ICU's syntax and matching rules. Match ranges are
// in UTF-16 units, like every other string range of the app.

#include "Frameworks/foundation/Range.h"

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace foundation {

struct RegexMatch {
    // groups[0] is the whole match, groups[n] capture group n; a group that
    // took no part in the match has Range::none().
    std::vector<Range> groups;

    Range range() const { return groups.front(); }
};

class Regex {
public:
    enum class Options : unsigned { None = 0, CaseInsensitive = 1 };

    // nullopt for a pattern that does not compile; nothing is reported.
    static std::optional<Regex> compile(std::string_view pattern, Options options = Options::None);

    // ^ and $ anchor at the ends of the searched range.
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::optional<RegexMatch> firstMatch(std::string_view text, Range within) const;
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    // Every match replaced by the template, where $0-$9 stand for the groups
    // and a backslash takes the next character literally. A template naming a
    // group the pattern lacks leaves the text unchanged.
    std::string replacingMatches(std::string_view text, std::string_view replacementTemplate) const;

private:
    explicit Regex(std::shared_ptr<const icu::RegexPattern> pattern);

    std::shared_ptr<const icu::RegexPattern> pattern_;  // immutable, so copies share it
};

}  // namespace foundation
