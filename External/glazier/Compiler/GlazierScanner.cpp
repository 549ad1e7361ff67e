/*
 * Cuts shader text into tokens, one per NextToken call, keeping position, line number and mode
 * between calls. Each call clears the last value, passes over blanks, comments and directives,
 * measures the kinds of token that could start at the current position, then picks one by length
 * and a fixed order. Keywords can switch the mode, which selects the keyword table for the next
 * call and turns on the colour-mask and colour-material rules. The end of the text or a failed
 * comment or directive sets the finished flag, after which NextToken returns only the end token.
 */
#include "External/glazier/Compiler/GlazierScanner.h"

#include <algorithm>
#include <climits>

#include "External/glazier/Compiler/GlazierKeywords.h"
#include "External/glazier/Compiler/GlazierTokens.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "Runtime/Utilities/StringUtility.h"

namespace Glazier
{
namespace
{
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNameStart(char c)
{
    return IsLetter(c) || c == '_' || c == '#';
}

bool IsNamePart(char c)
{
    return IsNameStart(c) || IsDigit(c);
}

// '#' may start or continue a name, so "#line" measures 5. The loop relies on the text's
// terminating null to stop.
std::size_t NameLength(const char* text)
{
    if (!IsNameStart(text[0]))
        return 0;
    std::size_t length = 1;
    while (IsNamePart(text[length]))
        ++length;
    return length;
}

// Counts both brackets: "[_Color]" has a name of 6, finds ']' at index 7 and gives 8. Blanks
// inside the brackets or an empty pair give 0.
std::size_t PropRefLength(const char* text)
{
    if (text[0] != '[')
        return 0;
    const std::size_t name = NameLength(text + 1);
    return name != 0 && text[name + 1] == ']' ? name + 2 : 0;
}

// In the colour-mask mode a leading 0 belongs to the mask, not to a number.
std::size_t NumberLength(const char* text, bool zeroStartsMask)
{
    // A sign counts only when a number follows: "-1.5" gives 4, "2." gives 2, ".5" gives 2 and a
    // lone "-" gives 0. Exponents are not read, so "1e5" gives 1.
    std::size_t length = text[0] == '-' ? 1 : 0;
    if (IsDigit(text[length]))
    {
        if (zeroStartsMask && text[length] == '0')
            return 0;
        while (IsDigit(text[length]))
            ++length;
        if (text[length] == '.')
            for (++length; IsDigit(text[length]);)
                ++length;
        return length;
    }
    if (text[length] != '.' || !IsDigit(text[length + 1]))
        return 0;
    for (++length; IsDigit(text[length]);)
        ++length;
    return length;
}

int ColorMaskBit(char c)
{
    switch (c)
    {
        case 'R': case 'r': return 8;
        case 'G': case 'g': return 4;
        case 'B': case 'b': return 2;
        case 'A': case 'a': return 1;
        case '0': return 0;
        default: return -1;
    }
}

// The length, not the bits, tells whether a mask was found: "0" has length 1 and no bits. "RGB"
// gives 8 + 4 + 2 = 14, and a repeated letter changes nothing.
std::size_t ColorMaskLength(const char* text, int& bits)
{
    std::size_t length = 0;
    bits = 0;
    for (int bit; (bit = ColorMaskBit(text[length])) >= 0; ++length)
        bits |= bit;
    return length;
}

// The length includes both quotes. There are no escapes, and line breaks may stand inside. Without
// a closing quote the result is 0, and NextToken returns the quote as a single character.
std::size_t StringLength(const char* text, std::size_t available)
{
    if (text[0] != '"')
        return 0;
    for (std::size_t length = 1; length < available; ++length)
        if (text[length] == '"')
            return length + 1;
    return 0;
}
} // namespace

Scanner::Scanner(const char* text, std::size_t length, ShaderErrors& errors)
    : m_Text(text, length), m_Errors(errors)
{
}

char Scanner::Peek(std::size_t offset) const
{
    const std::size_t at = m_Position + offset;
    return at < m_Text.size() ? m_Text[at] : '\0';
}

void Scanner::CountLine()
{
    // A #line near the top of the range must not wrap the counter.
    if (m_Line < INT_MAX)
        ++m_Line;
}

void Scanner::ReportParseError(const char* text)
{
    m_Errors.Add(FormatString("Parse error: %s", text), m_Line, false);
}

int Scanner::Finish()
{
    m_Finished = true;
    return kTokenEnd;
}

int Scanner::NextToken()
{
    m_Value = TokenValue();
    if (m_Finished)
        return kTokenEnd;
    if (m_Mode == kScanColorMaterial)
        return ScanColorMaterialWord();
    if (!SkipBlanksAndComments())
        return Finish();
    if (m_Position >= m_Text.size())
        return Finish();

    const char* text = m_Text.c_str() + m_Position;
    std::size_t keywordLength = 0;
    const KeywordEntry* keyword = MatchKeyword(m_Mode, text, keywordLength);
    int maskBits = 0;
    const std::size_t maskLength = m_Mode == kScanColorMask ? ColorMaskLength(text, maskBits) : 0;
    const std::size_t nameLength = NameLength(text);
    const std::size_t numberLength = NumberLength(text, m_Mode == kScanColorMask);
    const std::size_t propRefLength = PropRefLength(text);
    const std::size_t stringLength = StringLength(text, m_Text.size() - m_Position);

    // Longest match; a keyword or the colour mask beats a name of equal length.
    if (keyword && keywordLength >= nameLength && keywordLength >= numberLength)
    {
        m_Position += keywordLength;
        m_Value.integer = keyword->value;
        // A negative nextMode leaves the mode as it is, so the same table serves the next word.
        if (keyword->nextMode >= 0)
            m_Mode = static_cast<ScanMode>(keyword->nextMode);
        return keyword->token;
    }
    // In mask mode "RGB" ties with the name and wins, while "Blue" has a mask length of 1 against
    // a name of 4 and falls through to the name.
    if (maskLength > 0 && maskLength >= nameLength)
    {
        m_Position += maskLength;
        m_Value.integer = maskBits;
        m_Mode = kScanInitial;
        return kTokenColorMaskValue;
    }
    if (propRefLength > 0)
    {
        m_Value.text.assign(text + 1, propRefLength - 2);
        m_Position += propRefLength;
        return kTokenPropRef;
    }
    if (numberLength > 0)
    {
        // The copy holds just the measured characters, so the conversion cannot read on into the
        // text behind the number.
        m_Value.number = ParseSimpleFloat(std::string(text, numberLength).c_str());
        m_Position += numberLength;
        return kTokenNumber;
    }
    if (nameLength > 0)
    {
        m_Value.text.assign(text, nameLength);
        m_Position += nameLength;
        return kTokenIdentifier;
    }
    if (stringLength > 0)
    {
        m_Value.text.assign(text + 1, stringLength - 2);
        for (char c : m_Value.text)
            if (c == '\n')
                CountLine();
        m_Position += stringLength;
        return kTokenString;
    }

    // The unsigned cast keeps bytes above 127 from becoming negative token codes.
    const unsigned char single = static_cast<unsigned char>(text[0]);
    ++m_Position;
    if (single == '}' && (m_Mode == kScanTextureStage || m_Mode == kScanFog))
        m_Mode = kScanInitial;
    return single;
}

bool Scanner::SkipBlanksAndComments()
{
    for (;;)
    {
        const char c = Peek();
        // Peek gives a null for a null byte inside the text as well, so the end is told by
        // position.
        if (m_Position >= m_Text.size())
            return true;
        if (c == ' ' || c == '\t')
            ++m_Position;
        else if (c == '\r' || c == '\n')
        {
            // Two different line-end characters in a row, such as a carriage return and a line
            // feed, count as one line; two equal ones count as two.
            const char next = Peek(1);
            m_Position += (next == '\r' || next == '\n') && next != c ? 2 : 1;
            CountLine();
        }
        else if (c == '/' && Peek(1) == '/')
        {
            while (m_Position < m_Text.size() && Peek() != '\r' && Peek() != '\n')
                ++m_Position;
        }
        else if (c == '/' && Peek(1) == '*')
        {
            m_Position += 2;
            if (!SkipBlockComment())
                return false;
        }
        else if (c == '#')
        {
            const char* text = m_Text.c_str() + m_Position;
            const std::size_t name = NameLength(text);
            // The length test keeps a longer word such as "#lines" from being taken for the
            // directive; it is left in place for NextToken.
            if (name == 5 && MatchWord(text, "#line") == 5)
            {
                m_Position += name;
                ReadLineDirective();
            }
            else if (name == 8 && MatchWord(text, "#warning") == 8)
            {
                m_Position += name;
                if (!ReadMessageDirective(true))
                    return false;
            }
            else if (name == 6 && MatchWord(text, "#error") == 6)
            {
                m_Position += name;
                if (!ReadMessageDirective(false))
                    return false;
            }
            else
                return true;
        }
        else
            return true;
    }
}

bool Scanner::SkipBlockComment()
{
    // The caller has already consumed the first opening mark, so counting starts inside level 1.
    int depth = 1;
    for (;;)
    {
        const char c = Peek();
        if (c == '\0')
        {
            ReportParseError("Block comment not closed (EOF in comment)");
            return false;
        }
        if (c == '/' && Peek(1) == '*')
        {
            ++depth;
            m_Position += 2;
        }
        else if (c == '*')
        {
            while (Peek() == '*')
                ++m_Position;
            // The closing slash stays in place while levels remain, so it can
            // also open the next level.
            if (Peek() == '/' && --depth == 0)
            {
                ++m_Position;
                return true;
            }
            if (Peek() == '/' && Peek(1) != '*')
                ++m_Position;
        }
        else
        {
            if (c == '\n' || (c == '\r' && Peek(1) != '\n'))
                CountLine();
            ++m_Position;
        }
    }
}

void Scanner::ReadLineDirective()
{
    long long line = 0;
    while (m_Position < m_Text.size())
    {
        const char c = m_Text[m_Position++];
        if (c == ' ' || c == '\t')
            continue;
        if (!IsDigit(c))
            break;
        // Capping after each digit keeps the next multiplication within long long, however many
        // digits follow.
        line = std::min<long long>(line * 10 + (c - '0'), INT_MAX);
    }
    m_Line = static_cast<int>(line);
}

bool Scanner::ReadMessageDirective(bool isWarning)
{
    while (Peek() == ' ' || Peek() == '\t')
        ++m_Position;
    const std::size_t start = m_Position;
    while (Peek() != '\0' && Peek() != '\r' && Peek() != '\n')
        ++m_Position;
    // An empty message, or text that ends before the line does, stops scanning. A well-formed
    // #error only adds its message, and scanning goes on.
    if (m_Position == start || Peek() == '\0')
    {
        ReportParseError(isWarning ? "#warning not terminated" : "#error not terminated");
        return false;
    }
    m_Errors.Add(m_Text.substr(start, m_Position - start), m_Line, isWarning);
    ++m_Position;
    return true;
}

// Tries each position in turn until one of the two words matches, passing over whatever stands
// before it. The steps of 8 and 17 are the lengths of the words. Finding neither ends the scan.
int Scanner::ScanColorMaterialWord()
{
    while (m_Position < m_Text.size())
    {
        const char* text = m_Text.c_str() + m_Position;
        const int mode = MatchWord(text, "Emission") ? 1 : MatchWord(text, "AmbientAndDiffuse") ? 2 : 0;
        if (mode != 0)
        {
            m_Position += mode == 1 ? 8 : 17;
            m_Value.integer = mode;
            m_Mode = kScanInitial;
            return kTokenColorMaterialMode;
        }
        ++m_Position;
    }
    return Finish();
}
} // namespace Glazier
