/*
 * Works on UTF-8 strings, mostly by converting them to ICU's UTF-16 and back. Searching and
 * replacing share one route: foldText folds the text while noting where each folded unit came
 * from, findFolded looks for the folded target, and sourceRangeOfMatch turns the hit into a range
 * of the unfolded text. Comparison folds both sides the same way but needs no ranges. Number
 * parsing and splitting scan the UTF-8 bytes directly.
 */
#include "Frameworks/foundation/StringUtils.h"

#include "Frameworks/foundation/IcuText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <locale.h>
#include <memory>
#include <optional>

namespace foundation {

namespace {

using Utf16 = std::u16string;

struct Utf16Span {
    int32_t begin;
    int32_t end;
};

// Out-of-range input shrinks to fit: on 5 units, Range{3, notFound} becomes 3 to 5 and Range{9, 2}
// the empty span 5 to 5. Cutting the length before adding it avoids overflow.
Utf16Span clampRange(const icu::UnicodeString& text, Range range) {
    const auto length = static_cast<std::size_t>(text.length());
    const std::size_t begin = std::min(range.location, length);
    const std::size_t end = begin + std::min(range.length, length - begin);
    return {static_cast<int32_t>(begin), static_cast<int32_t>(end)};
}

const icu::Normalizer2& nfdNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so callers must not delete it.
    return *icu::Normalizer2::getNFDInstance(status);
}

// The tab is named because Unicode classes it as a control character; the space separator category
// covers the ordinary and the no-break space.
bool isWhitespaceChar(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }
bool isNewlineChar(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }
bool isInCharacterSet(UChar32 c, CharacterSet set) {
    return isWhitespaceChar(c) || (set == CharacterSet::WhitespaceAndNewlines && isNewlineChar(c));
}

void appendCodePoint(Utf16& out, UChar32 c) {
    if (c <= 0xFFFF) {
        out += static_cast<char16_t>(c);
    } else {
        // Code points above U+FFFF take a surrogate pair: U+1F600 becomes D83D DE00.
        out += static_cast<char16_t>(U16_LEAD(c));
        out += static_cast<char16_t>(U16_TRAIL(c));
    }
}

// The code points one source code point turns into under the requested foldings.
Utf16 foldCodePoint(UChar32 c, bool caseless, bool diacriticless) {
    Utf16 out;
    icu::UnicodeString decomposed;
    // getDecomposition answers false for a code point that does not decompose, which then takes
    // the path below the block. É splits into E and U+0301; the mark is skipped and E, when
    // caseless, becomes e.
    if (diacriticless && nfdNormalizer().getDecomposition(c, decomposed)) {
        for (int32_t i = 0; i < decomposed.length();) {
            const UChar32 part = decomposed.char32At(i);
            i += U16_LENGTH(part);
            if (u_charType(part) == U_NON_SPACING_MARK) continue;
            appendCodePoint(out, caseless ? u_foldCase(part, U_FOLD_CASE_DEFAULT) : part);
        }
        return out;
    }
    // A mark standing alone folds to nothing, and foldText reads the empty result as a character
    // to ignore.
    if (diacriticless && u_charType(c) == U_NON_SPACING_MARK) return out;
    // u_foldCase maps one code point to one, so ß stays ß and does not match "ss".
    appendCodePoint(out, caseless ? u_foldCase(c, U_FOLD_CASE_DEFAULT) : c);
    return out;
}

// A folded copy of part of a string that remembers, for every folded unit,
// which source code point it came from, so matches map back to source ranges.
struct FoldedText {
    // The four vectors run parallel to units, entry k describing units[k]. An unfolded U+1F600 at
    // source 4 gives two units, both with begin 4 and end 6; beginsSource holds true, false and
    // endsSource false, true.
    Utf16 units;
    std::vector<int32_t> sourceBegin;
    std::vector<int32_t> sourceEnd;
    std::vector<bool> beginsSource;
    std::vector<bool> endsSource;
};

FoldedText foldText(const icu::UnicodeString& text, Utf16Span span, StringOptions options) {
    const bool caseless = hasOption(options, StringOptions::CaseInsensitive);
    const bool diacriticless = hasOption(options, StringOptions::DiacriticInsensitive);
    FoldedText folded;
    for (int32_t i = span.begin; i < span.end;) {
        const UChar32 c = text.char32At(i);
        // A span may end between the halves of a surrogate pair. char32At still reads the whole
        // character, so the min keeps the recorded end inside the span.
        const int32_t next = std::min(span.end, i + U16_LENGTH(c));
        const Utf16 units = foldCodePoint(c, caseless, diacriticless);
        // For e followed by U+0301, the single unit e ends at source 2 instead of 1. Otherwise
        // replacing a match would leave the accent behind. A mark with no base before it in the
        // span is dropped.
        if (units.empty() && !folded.units.empty()) folded.sourceEnd.back() = next;  // an ignored mark joins its base
        for (std::size_t k = 0; k < units.size(); ++k) {
            folded.units += units[k];
            folded.sourceBegin.push_back(i);
            folded.sourceEnd.push_back(next);
            folded.beginsSource.push_back(k == 0);
            folded.endsSource.push_back(k + 1 == units.size());
        }
        i = next;
    }
    return folded;
}

Utf16 foldedUnits(const icu::UnicodeString& text, StringOptions options) {
    return foldText(text, {0, text.length()}, options).units;
}

// Position in folded.units of the match, or nullopt. A match must start and
// end on whole source code points.
std::optional<std::size_t> findFolded(const FoldedText& folded, const Utf16& target, std::size_t from,
                                      StringOptions options) {
    const std::u16string_view units(folded.units);
    const bool anchored = hasOption(options, StringOptions::Anchored);
    // The syllable U+AC00 decomposes into U+1100 and U+1161 when diacritics are ignored. A search
    // for U+1100 alone hits the first unit, but endsSource is false there, so half a syllable
    // never counts as a match.
    const auto fitsWhole = [&](std::size_t pos) {
        return folded.beginsSource[pos] && folded.endsSource[pos + target.size() - 1];
    };
    // A target can also become empty by folding, as a lone accent does. Rejecting it here keeps
    // the size subtraction and the index in fitsWhole from wrapping below zero.
    if (target.empty() || target.size() > units.size()) return std::nullopt;
    if (hasOption(options, StringOptions::Backwards)) {
        const std::size_t last = units.size() - target.size();
        if (anchored) {
            if (units.substr(last) == target && fitsWhole(last)) return last;
            return std::nullopt;
        }
        // Position 0 needs its own exit: pos - 1 would wrap to npos, and rfind would start again
        // from the end. This backward branch does not look at from.
        for (std::size_t pos = units.rfind(target); pos != Utf16::npos; pos = pos == 0 ? Utf16::npos : units.rfind(target, pos - 1))
            if (fitsWhole(pos)) return pos;
        return std::nullopt;
    }
    if (anchored) {
        if (from == 0 && units.substr(0, target.size()) == target && fitsWhole(0)) return std::size_t{0};
        return std::nullopt;
    }
    // After a rejected hit the search moves on by one unit, not by the target's length, so an
    // overlapping candidate still gets its turn.
    for (std::size_t pos = units.find(target, from); pos != Utf16::npos; pos = units.find(target, pos + 1))
        if (fitsWhole(pos)) return pos;
    return std::nullopt;
}

// Needs a length of at least 1, which findFolded ensures by refusing empty targets.
Range sourceRangeOfMatch(const FoldedText& folded, std::size_t pos, std::size_t length) {
    const auto begin = static_cast<std::size_t>(folded.sourceBegin[pos]);
    const auto end = static_cast<std::size_t>(folded.sourceEnd[pos + length - 1]);
    return Range{begin, end - begin};
}

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Compares two digit runs by value: fewer significant digits is smaller.
int compareDigitRuns(std::u16string_view a, std::u16string_view b) {
    // Dropping leading zeros makes "007" equal "7" and "000" equal "0". Lengths then decide before
    // digits do, so "10" beats "9" without converting to an integer that a long run could
    // overflow.
    const auto significant = [](std::u16string_view run) {
        const std::size_t first = run.find_first_not_of(u'0');
        return first == std::u16string_view::npos ? std::u16string_view() : run.substr(first);
    };
    const std::u16string_view sa = significant(a);
    const std::u16string_view sb = significant(b);
    if (sa.size() != sb.size()) return sa.size() < sb.size() ? -1 : 1;
    const int byDigits = sa.compare(sb);
    return byDigits < 0 ? -1 : (byDigits > 0 ? 1 : 0);
}

// Digit runs compare by value and everything else by UTF-16 unit: in "file10" and "file9" the
// letters pair off, then 10 against 9 answers 1.
int compareNumerically(std::u16string_view a, std::u16string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            std::size_t runA = i;
            std::size_t runB = j;
            while (runA < a.size() && isAsciiDigit(a[runA])) ++runA;
            while (runB < b.size() && isAsciiDigit(b[runB])) ++runB;
            if (int byValue = compareDigitRuns(a.substr(i, runA - i), b.substr(j, runB - j))) return byValue;
            // Equal runs may differ in length, so each index jumps past its own run: for "a2b" and
            // "a02b", i goes to 2 and j to 3.
            i = runA;
            j = runB;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // With one side used up and no difference found, the longer text sorts after its own prefix.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

ComparisonResult toComparisonResult(int order) {
    return order < 0 ? ComparisonResult::Ascending : (order > 0 ? ComparisonResult::Descending : ComparisonResult::Same);
}

// Leading whitespace and newlines of a UTF-8 text, in bytes.
std::size_t leadingBlankBytes(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        int32_t next = static_cast<int32_t>(offset);
        UChar32 c;
        U8_NEXT(text.data(), next, static_cast<int32_t>(text.size()), c);
        // U8_NEXT gives a negative c for malformed bytes, which ends the blanks. The offset
        // advances only past a proven blank: a two-byte no-break space and a plain space before
        // "42" give 3.
        if (c < 0 || !isInCharacterSet(c, CharacterSet::WhitespaceAndNewlines)) break;
        offset = static_cast<std::size_t>(next);
    }
    return offset;
}

// from may equal the text's size, as after a final decimal point; the answer is then 0.
std::size_t countDigits(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return end - from;
}

std::string byteSlice(std::string_view text, int32_t begin, int32_t end) {
    return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

}  // namespace

// U+1F600 takes four bytes in UTF-8 but counts as 2 here.
std::size_t utf16Length(std::string_view text) { return static_cast<std::size_t>(toIcuString(text).length()); }

std::string substringWithRange(std::string_view text, Range range) {
    const icu::UnicodeString unicode = toIcuString(text);
    const Utf16Span span = clampRange(unicode, range);
    // tempSubStringBetween aliases the buffer of unicode, so the conversion has to finish while
    // that string is alive.
    return fromIcuString(unicode.tempSubStringBetween(span.begin, span.end));
}

std::string replacingCharactersInRange(std::string_view text, Range range, std::string_view replacement) {
    icu::UnicodeString unicode = toIcuString(text);
    const Utf16Span span = clampRange(unicode, range);
    // An empty span inserts: Range{9, 0} on "abc" clamps to 3 and appends the replacement.
    unicode.replaceBetween(span.begin, span.end, toIcuString(replacement));
    return fromIcuString(unicode);
}

Range rangeOfString(std::string_view text, std::string_view target, StringOptions options) {
    return rangeOfString(text, target, options, Range{0, Range::notFound});
}

Range rangeOfString(std::string_view text, std::string_view target, StringOptions options, Range within) {
    const icu::UnicodeString unicode = toIcuString(text);
    // Only the given span is folded, so Anchored refers to its ends, while the recorded positions
    // still count from the start of the whole text.
    const FoldedText folded = foldText(unicode, clampRange(unicode, within), options);
    const Utf16 foldedTarget = foldedUnits(toIcuString(target), options);
    const auto pos = findFolded(folded, foldedTarget, 0, options);
    if (!pos) return Range::none();
    return sourceRangeOfMatch(folded, *pos, foldedTarget.size());
}

std::string replacingOccurrences(std::string_view text, std::string_view target, std::string_view replacement,
                                 StringOptions options) {
    // The loop below advances through from, which a backward search ignores; keeping Backwards
    // would find the same last match forever. Anchored would allow a match at the very start only.
    const StringOptions forward = static_cast<StringOptions>(
        static_cast<unsigned>(options) &
        ~(static_cast<unsigned>(StringOptions::Backwards) | static_cast<unsigned>(StringOptions::Anchored)));
    const icu::UnicodeString unicode = toIcuString(text);
    const FoldedText folded = foldText(unicode, {0, unicode.length()}, forward);
    const Utf16 foldedTarget = foldedUnits(toIcuString(target), forward);
    const icu::UnicodeString replacementText = toIcuString(replacement);
    icu::UnicodeString out;
    int32_t copied = 0;
    // Each search resumes after the previous match and never looks at inserted text. Replacing
    // "aa" with "b" in "aaa" gives "ba", and replacing "a" with "aa" still ends.
    for (auto pos = findFolded(folded, foldedTarget, 0, forward); pos;
         pos = findFolded(folded, foldedTarget, *pos + foldedTarget.size(), forward)) {
        const Range match = sourceRangeOfMatch(folded, *pos, foldedTarget.size());
        out.append(unicode, copied, static_cast<int32_t>(match.location) - copied);
        out.append(replacementText);
        copied = static_cast<int32_t>(match.end());
    }
    out.append(unicode, copied, unicode.length() - copied);
    return fromIcuString(out);
}

ComparisonResult compare(std::string_view a, std::string_view b, StringOptions options) {
    const Utf16 foldedA = foldedUnits(toIcuString(a), options);
    const Utf16 foldedB = foldedUnits(toIcuString(b), options);
    // Folding comes first, so Numeric combines with the case and diacritic options; Backwards and
    // Anchored have no effect on a comparison.
    if (hasOption(options, StringOptions::Numeric)) return toComparisonResult(compareNumerically(foldedA, foldedB));
    return toComparisonResult(foldedA.compare(foldedB));
}

std::string trimming(std::string_view text, CharacterSet set) {
    const icu::UnicodeString unicode = toIcuString(text);
    // Both ends move by whole code points, so a surrogate pair is never split. On an all-blank
    // text begin reaches end, the second loop does nothing and the result is empty.
    int32_t begin = 0;
    int32_t end = unicode.length();
    while (begin < end && isInCharacterSet(unicode.char32At(begin), set)) begin = unicode.moveIndex32(begin, 1);
    while (end > begin && isInCharacterSet(unicode.char32At(end - 1), set)) end = unicode.moveIndex32(end, -1);
    return fromIcuString(unicode.tempSubStringBetween(begin, end));
}

std::string uppercased(std::string_view text) { return fromIcuString(toIcuString(text).toUpper(icu::Locale::getRoot())); }

std::string lowercased(std::string_view text) { return fromIcuString(toIcuString(text).toLower(icu::Locale::getRoot())); }

std::string foldingDiacritics(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = nfdNormalizer().normalize(toIcuString(text), status);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
    }
    // Recomposing restores what the decomposition split without being a mark, such as Korean
    // syllables.
    return fromIcuString(icu::Normalizer2::getNFCInstance(status)->normalize(bare, status));
}

std::int32_t intValue(std::string_view text) {
    std::size_t pos = leadingBlankBytes(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    std::int64_t magnitude = 0;
    // The negative limit is one larger, 2147483648, so that INT32_MIN can be reached. Capping at
    // every digit keeps the product by ten well within 64 bits: "99999999999" gives 2147483647.
    const std::int64_t limit = negative ? -std::int64_t{INT32_MIN} : INT32_MAX;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        magnitude = std::min(limit, magnitude * 10 + (text[pos] - '0'));
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

float floatValue(std::string_view text) { return static_cast<float>(doubleValue(text)); }

double doubleValue(std::string_view text) {
    // Take the longest [sign] digits [. digits] [e [sign] digits] prefix, then let
    // the C locale convert it, so the process's locale cannot change the decimal mark.
    const std::size_t start = leadingBlankBytes(text);
    std::size_t end = start;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    std::size_t mantissaDigits = countDigits(text, end);
    end += mantissaDigits;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = countDigits(text, end + 1);
        // Digits on either side of the point will do, so "1." and ".5" both count as numbers,
        // while "." alone gives 0.
        mantissaDigits += fraction;
        end += 1 + fraction;
    }
    if (mantissaDigits == 0) return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        // The exponent is taken only if it has digits: "3em" reads as 3, while "12.5e3kg" ends
        // after six characters and gives 12500.
        if (const std::size_t digits = countDigits(text, exponent)) end = exponent + digits;
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // The copy supplies the terminating null that strtod_l needs and holds just the scanned
    // prefix, so "0x10" reads as 0 rather than as hexadecimal.
    const std::string number(text.substr(start, end - start));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator) {
    // An empty separator would match at start without moving it, and the loop below would not end.
    if (separator.empty()) return {std::string(text)};
    // UTF-8 is self-synchronising: a byte match of a whole separator is a character match.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t hit = text.find(separator); hit != std::string_view::npos; hit = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, hit - start));
        start = hit + separator.size();
    }
    // The rest is added even when empty: "a,,b" splits into "a", "" and "b", "a," into "a" and "",
    // and an empty text into one empty piece.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> componentsSeparatedByCharacters(std::string_view text, std::string_view separators) {
    const icu::UnicodeString separatorSet = toIcuString(separators);
    std::vector<std::string> pieces;
    int32_t pieceStart = 0;
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        // Malformed bytes give a negative c and stay in their piece. For a three-byte separator
        // after "a", at is 1 and i is 4: the piece ends at byte 1 and the next begins at 4.
        if (c >= 0 && separatorSet.indexOf(c) >= 0) {
            pieces.push_back(byteSlice(text, pieceStart, at));
            pieceStart = i;
        }
    }
    pieces.push_back(byteSlice(text, pieceStart, length));
    return pieces;
}

std::vector<WordToken> wordTokens(std::string_view text) {
    const icu::UnicodeString unicode = toIcuString(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status)) return {};
    words->setText(unicode);
    std::vector<WordToken> tokens;
    int32_t start = words->first();
    for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
        // The status describes the segment that ends at this boundary. "Hi, you" has boundaries at
        // 2, 3, 4 and 7, and yields tokens at {0, 2} and {4, 3}; the loop header moves start past
        // skipped segments too.
        if (words->getRuleStatus() < UBRK_WORD_NONE_LIMIT) continue;  // blanks and punctuation
        tokens.push_back({fromIcuString(unicode.tempSubStringBetween(start, end)),
                          Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)}});
    }
    return tokens;
}

}  // namespace foundation
