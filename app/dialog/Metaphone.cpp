/*
 * Turns a word into a short sound code by walking its letters once. The word is first lower-cased,
 * stripped of diacritics and white space and freed of doubled letters, and a few silent openings
 * are replaced. Each remaining letter is then coded from its neighbours through a LetterContext
 * and the pieces are joined. A letter group such as "ph" is handled by two letters together: one
 * gives the sound and the other gives nothing, so their rules must be changed as a pair.
 */
#include "app/dialog/Metaphone.h"

#include "Frameworks/foundation/IcuText.h"
#include "Frameworks/foundation/StringUtils.h"

#include <array>
#include <string_view>
#include <utility>

namespace quorva {

namespace {

bool isVowel(char32_t c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool isVowelOrY(char32_t c)
{
    return isVowel(c) || c == 'y';
}

bool isOneOf(char32_t c, std::u32string_view set)
{
    return set.find(c) != std::u32string_view::npos;
}

std::u32string toCodePoints(const std::string& text)
{
    // ICU strings hold UTF-16, so the loop steps with moveIndex32 to keep a character outside the
    // basic plane in one piece instead of two surrogates.
    const icu::UnicodeString unicode = foundation::toIcuString(text);
    std::u32string points;
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1))
        points.push_back(static_cast<char32_t>(unicode.char32At(i)));
    return points;
}

std::string fromCodePoints(const std::u32string& points)
{
    icu::UnicodeString unicode;
    for (const char32_t point : points)
        unicode.append(static_cast<UChar32>(point));
    return foundation::fromIcuString(unicode);
}

// Lower case, no diacritics, no white space, and no letter twice in a row.
std::u32string preparedLetters(const std::string& word)
{
    std::u32string letters;
    // Lower case and folding come first because the rules below compare with plain small letters
    // only; "É" has to arrive as "e".
    for (const char32_t c : toCodePoints(foundation::foldingDiacritics(foundation::lowercased(word)))) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        // White space is skipped before this test, so letters on both sides of a gap count as
        // neighbours: "Anne Eva" becomes "aneva". The rules can therefore rely on two equal
        // letters never standing side by side.
        if (!letters.empty() && letters.back() == c)
            continue;
        letters.push_back(c);
    }
    return letters;
}

// The letters around one position. Spans running past the end of the word
// are empty; the spans reaching back are empty at the first and the last letter.
class LetterContext {
public:
    // Keeps a reference to the word, which must outlive this object and stay unchanged meanwhile;
    // the position must lie inside the word.
    LetterContext(const std::u32string& word, std::size_t position) : word_(word), i_(position) {}

    char32_t letter() const { return word_[i_]; }
    bool isFirst() const { return i_ == 0; }
    bool isLast() const { return i_ + 1 == word_.size(); }
    char32_t previous() const { return isFirst() ? 0 : word_[i_ - 1]; }

    // The span starts at the current letter itself, so next(2) is this letter and the one after
    // it. It is either complete or empty, which lets callers compare it with a whole group without
    // checking for the end.
    std::u32string_view next(std::size_t count) const
    {
        if (i_ + count > word_.size())
            return {};
        return std::u32string_view(word_).substr(i_, count);
    }
    // The letter before and the current one.
    std::u32string_view previousPair() const
    {
        return isFirst() || isLast() ? std::u32string_view() : std::u32string_view(word_).substr(i_ - 1, 2);
    }
    // The letter before, the current one and the one after.
    std::u32string_view previousThree() const
    {
        return isFirst() || isLast() ? std::u32string_view() : std::u32string_view(word_).substr(i_ - 1, 3);
    }

private:
    const std::u32string& word_;
    std::size_t i_;
};

// "xy[iey]": two given letters, then one of i, e, y.
bool isPairThenFrontVowel(std::u32string_view span, char32_t first, char32_t second)
{
    return span.size() == 3 && span[0] == first && span[1] == second && isOneOf(span[2], U"iey");
}

// The tests run from general to special and later ones overrule earlier ones. For "cia" the second
// letter first gives "s", then the three-letter test turns it into "x". In "science" the first c
// sits in "sci" and ends up silent, because the s before it already gave the sound.
std::u32string codeOfC(const LetterContext& at)
{
    std::u32string code = U"k";
    if (at.next(2) == U"ch")
        code = U"x";
    else if (at.next(2).size() == 2 && isOneOf(at.next(2)[1], U"iey"))
        code = U"s";
    if (at.next(3) == U"cia")
        code = U"x";
    if (isPairThenFrontVowel(at.previousThree(), 's', 'c'))
        code.clear();
    return code;
}

std::u32string codeOfG(const LetterContext& at)
{
    const std::u32string_view pair = at.next(2);
    // An empty next(3) means that "gh" closes the word, and the g is then silent; elsewhere it
    // gives "k".
    if (pair == U"gh")
        return at.next(3).empty() ? U"" : U"k";
    // The g of "dge", "dgi" and "dgy" is silent because codeOf() already gave "j" for the d:
    // "edge" becomes "ej". Both places must accept the same vowels.
    if (pair == U"gn" || at.next(4) == U"gned" || isPairThenFrontVowel(at.previousThree(), 'd', 'g'))
        return U"";
    if (pair == U"gi" || pair == U"ge" || pair == U"gy")
        return U"j";
    return U"k";
}

// An h is silent between a vowel or y and a consonant, as in "john", which gives "jn". It is also
// silent inside a word after c, s, p, t or g, whose own rules look ahead to the h.
std::u32string codeOfH(const LetterContext& at)
{
    const std::u32string_view three = at.previousThree();
    const std::u32string_view pair = at.previousPair();
    const bool silentAfterVowel = three.size() == 3 && isVowelOrY(three[0]) && three[1] == 'h' && !isVowelOrY(three[2]);
    const bool partOfDigraph = pair.size() == 2 && isOneOf(pair[0], U"csptg") && pair[1] == 'h';
    return silentAfterVowel || partOfDigraph ? U"" : U"h";
}

std::u32string codeOf(const LetterContext& at)
{
    const char32_t c = at.letter();
    // Vowels count only as the first letter, so spellings that differ in inner vowels share a
    // code: "anna" gives "an".
    if (isVowel(c))
        return at.isFirst() ? std::u32string(1, c) : U"";
    switch (c) {
    case 'b':
        // Silent in a closing "mb": "lamb" gives "lm".
        return at.isLast() && !at.isFirst() && at.previous() == 'm' ? U"" : U"b";
    case 'c':
        return codeOfC(at);
    case 'd':
        return isPairThenFrontVowel(at.next(3), 'd', 'g') ? U"j" : U"t";
    case 'g':
        return codeOfG(at);
    case 'h':
        return codeOfH(at);
    case 'k':
        // Inside a word the c of "ck" has already given the "k": "jackson" becomes "jksn", not
        // "jkksn".
        return at.previousPair() == U"ck" ? U"" : U"k";
    case 'p':
        return at.next(2) == U"ph" ? U"f" : U"p";
    case 'q':
        return U"k";
    case 's': {
        const std::u32string_view three = at.next(3);
        // "sia", "sio" and "sh" share the code "x" with "ch": "sharon" gives "xrn", its h being
        // dropped by codeOfH().
        const bool sh = (three.size() == 3 && three[0] == 's' && three[1] == 'i' && isOneOf(three[2], U"ao")) ||
                        at.next(2) == U"sh";
        return sh ? U"x" : U"s";
    }
    case 't': {
        const std::u32string_view three = at.next(3);
        // Tested before "th" and plain t: "martian" gives "mrxn".
        if (three.size() == 3 && three[0] == 't' && three[1] == 'i' && isOneOf(three[2], U"ao"))
            return U"x";
        return at.next(2) == U"th" ? U"0" : U"t";
    }
    case 'v':
        return U"f";
    case 'w': {
        const std::u32string_view pair = at.next(2);
        // Silent before a consonant, so "lawson" gives "lsn". At the end of the word the pair is
        // empty and the w stays.
        return pair.size() == 2 && !isVowelOrY(pair[1]) ? U"" : U"w";
    }
    case 'x':
        return U"ks";
    case 'z':
        return U"s";
    default:
        // Letters without a rule stand for themselves, and so do digits, punctuation and other
        // scripts.
        return std::u32string(1, c);
    }
}

}  // namespace

std::string Metaphone::metaphone(const std::string& word)
{
    std::u32string letters = preparedLetters(word);
    if (letters.empty())
        return {};
    // Holds only for a word that is a lone x; elsewhere x gives "ks".
    if (letters == U"x")
        return "s";

    static const std::array<std::pair<std::u32string_view, std::u32string_view>, 6> silentStarts = {{
        {U"ae", U"e"}, {U"gn", U"n"}, {U"kn", U"n"}, {U"pn", U"n"}, {U"wr", U"r"}, {U"wh", U"w"},
    }};
    std::u32string code;
    for (const auto& [start, replacement] : silentStarts) {
        if (letters.size() >= 2 && std::u32string_view(letters).substr(0, 2) == start) {
            code = replacement;
            // The opening pair leaves the word once its replacement is in the code, so the loop
            // below does not code it again. One opening is replaced at most.
            letters.erase(0, 2);
            break;
        }
    }
    for (std::size_t i = 0; i < letters.size(); ++i)
        code += codeOf(LetterContext(letters, i));
    return fromCodePoints(code);
}

}  // namespace quorva
