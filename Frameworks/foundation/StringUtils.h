#pragma once
// The platform's string semantics over ICU, on UTF-8 std::string. Every
// position and length is in UTF-16 code units, so ranges agree with what the
// app stores and shows. Text that is not valid UTF-8 is read with U+FFFD in
// place of the bad bytes.

#include "Frameworks/foundation/Range.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Bit values are the platform's, so stored or logged option sets read the same.
enum class StringOptions : unsigned {
    None = 0,
    CaseInsensitive = 1,
    Backwards = 4,
    Anchored = 8,
    Numeric = 64,
    DiacriticInsensitive = 128,
};

constexpr StringOptions operator|(StringOptions a, StringOptions b) {
    return static_cast<StringOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasOption(StringOptions set, StringOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

enum class ComparisonResult { Ascending = -1, Same = 0, Descending = 1 };

// Whitespace: tab and the Unicode space separators. Newlines adds U+000A-U+000D,
// U+0085, U+2028 and U+2029.
enum class CharacterSet { Whitespace, WhitespaceAndNewlines };

std::size_t utf16Length(std::string_view text);

// Ranges reaching past the end are cut at the end rather than failing.
std::string substringWithRange(std::string_view text, Range range);
std::string replacingCharactersInRange(std::string_view text, Range range, std::string_view replacement);

// The first occurrence (the last with Backwards) of target lying wholly in the
// searched range; Anchored ties the match to the range's start (its end when
// searching backwards). Case-insensitive search uses simple case folding;
// diacritic-insensitive search ignores combining marks, so "cafe" finds
// "CAFÉ" with both options. An empty target is never found.
Range rangeOfString(std::string_view text, std::string_view target, StringOptions options = StringOptions::None);
Range rangeOfString(std::string_view text, std::string_view target, StringOptions options, Range within);

// Every non-overlapping occurrence, left to right, replaced; the options are
// those of rangeOfString (Backwards and Anchored are ignored).
std::string replacingOccurrences(std::string_view text, std::string_view target, std::string_view replacement,
                                 StringOptions options = StringOptions::None);

// Ordinal comparison in UTF-16 units after the requested foldings. Numeric
// compares runs of ASCII digits by value, so "7.0" sorts after "6.1.2" and
// "10" after "9".
ComparisonResult compare(std::string_view a, std::string_view b, StringOptions options = StringOptions::None);

std::string trimming(std::string_view text, CharacterSet set);
// Locale-independent full case mapping.
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);
// Letters with their diacritics removed ("Crème brûlée" -> "Creme brulee").
std::string foldingDiacritics(std::string_view text);

// Leading whitespace and newlines skipped, an optional sign, then decimal
// digits up to the first other character: " 3rd" -> 3, "three" -> 0.
// Overflow gives INT32_MAX or INT32_MIN.
std::int32_t intValue(std::string_view text);
// As intValue, with a decimal fraction and exponent: " 0.87 x" -> 0.87f.
// Hexadecimal, "inf" and "nan" are not numbers here: they read as 0.
float floatValue(std::string_view text);
// floatValue at double precision.
double doubleValue(std::string_view text);

// Empty pieces are kept: "a,,b" gives "a", "", "b"; "" gives one empty piece.
std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator);
// Splits at every occurrence of any one of the characters of separators.
std::vector<std::string> componentsSeparatedByCharacters(std::string_view text, std::string_view separators);

struct WordToken {
    std::string word;
    Range range;
    bool operator==(const WordToken&) const = default;
};

// The words of the text by the word-boundary rules of the process's locale;
// blanks and punctuation are not words, numbers are.
std::vector<WordToken> wordTokens(std::string_view text);

}  // namespace foundation
