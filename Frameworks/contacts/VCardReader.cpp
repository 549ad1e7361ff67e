/*
 * Turns vCard text into person records in one pass over its logical lines. read() unfolds the
 * text, parses each line into a name and a value, and lets BEGIN and END open and close a
 * CardBuilder that gathers the lines between them. Values are split first and unescaped
 * afterwards, because unescaping removes the marks that protect a separator. A bad line adds a
 * problem and the pass goes on.
 */
#include "Frameworks/contacts/VCardReader.h"

#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

#include <optional>

namespace contacts {

namespace {

struct LogicalLine {
    std::size_t number = 0;  // of its first physical line, counting from 1
    std::string text;
};

// Continuation lines (starting with a blank or a tab) join the line before them.
std::vector<LogicalLine> unfoldedLines(std::string_view text)
{
    std::vector<LogicalLine> lines;
    std::size_t number = 0;
    std::size_t start = 0;
    // The <= lets the last line through when no newline ends it. Text that does end in a newline
    // yields one more, empty line, which read() skips.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Lines may end in "\r\n"; the carriage return must not become part of a value.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Counts physical lines, so reported numbers fit the file even after folded lines.
        ++number;
        // Only the one leading blank is dropped: "TEL:12" followed by " 34" becomes "TEL:1234". A
        // first line that starts with a blank has nothing to join and stands alone.
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty())
            lines.back().text.append(line.substr(1));
        else
            lines.push_back(LogicalLine{number, std::string(line)});
        start = end + 1;
    }
    return lines;
}

// Splits at separator where no backslash escapes it; the escapes stay, so
// a piece can be split again at another separator.
std::vector<std::string> splitKeepingEscapes(std::string_view value, char separator)
{
    // Starts with one piece, so an empty value gives one empty piece, and "Berg;Anna;" split at
    // ';' gives "Berg", "Anna" and "".
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The backslash and the character after it are copied as a pair, which keeps an escaped
        // separator from splitting. A lone backslash at the end counts as ordinary text.
        if (value[i] == '\\' && i + 1 < value.size()) {
            pieces.back().push_back(value[i]);
            pieces.back().push_back(value[++i]);
        } else if (value[i] == separator) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(value[i]);
        }
    }
    return pieces;
}

std::string unescaped(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            // "\n" and "\N" stand for a line break; any other escaped character stands for itself,
            // so "\," gives ",".
            text.push_back(next == 'n' || next == 'N' ? '\n' : next);
        } else {
            text.push_back(value[i]);
        }
    }
    return text;
}

std::string trimmed(std::string_view text)
{
    return foundation::trimming(text, foundation::CharacterSet::WhitespaceAndNewlines);
}

// A name component may list several values separated by commas.
std::optional<std::string> nameComponent(const std::vector<std::string>& components, std::size_t index)
{
    // A short value such as "N:Berg" has no second component, which means no first name.
    if (index >= components.size())
        return std::nullopt;
    std::string joined;
    // "Anna,Maria" becomes "Anna Maria"; blank pieces are left out, and a component with nothing
    // else counts as absent.
    for (const std::string& piece : splitKeepingEscapes(components[index], ',')) {
        const std::string part = trimmed(unescaped(piece));
        if (part.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += part;
    }
    if (joined.empty())
        return std::nullopt;
    return joined;
}

// "tel:123" and "TEL:123" both give "123"; a value without the scheme at its start comes back
// unchanged.
std::string withoutScheme(const std::string& value, std::string_view scheme)
{
    if (foundation::rangeOfString(value, scheme,
                                  foundation::StringOptions::CaseInsensitive | foundation::StringOptions::Anchored)
            .found())
        return value.substr(scheme.size());
    return value;
}

struct ContentLine {
    std::string name;  // upper case, without its group
    std::string value;
};

// "group.NAME;param=value:value"; the colon inside a quoted parameter value
// does not end the name.
std::optional<ContentLine> parseContentLine(const std::string& line)
{
    // In TEL;X="a:b":123 the colon between a and b is passed over, and the value is 123.
    bool quoted = false;
    std::size_t colon = std::string::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos)
        return std::nullopt;
    // A ';' after the colon belongs to the value: "N:Berg;Anna" has the name "N". When there is no
    // ';', find() gives npos, which is never below colon.
    std::string name = line.substr(0, line.find(';') < colon ? line.find(';') : colon);
    // Done after the parameters are cut off, so a dot inside a parameter is not taken for the end
    // of a group: "item1.TEL;type=home" gives "TEL".
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name.erase(0, dot + 1);
    return ContentLine{foundation::uppercased(trimmed(name)), line.substr(colon + 1)};
}

// Gathers the properties of one open card. A later N replaces both names from an earlier one,
// while phones and e-mail addresses add up in file order.
struct CardBuilder {
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> formattedName;
    MultiValue phones;
    MultiValue emails;

    void take(const ContentLine& line)
    {
        if (line.name == "N") {
            // The last name comes first in N: "Berg;Anna" gives the last name Berg and the first
            // name Anna.
            const std::vector<std::string> components = splitKeepingEscapes(line.value, ';');
            lastName = nameComponent(components, 0);
            firstName = nameComponent(components, 1);
        } else if (line.name == "FN") {
            const std::string name = trimmed(unescaped(line.value));
            if (!name.empty())
                formattedName = name;
        } else if (line.name == "TEL") {
            addValue(phones, withoutScheme(trimmed(unescaped(line.value)), "tel:"));
        } else if (line.name == "EMAIL") {
            addValue(emails, trimmed(unescaped(line.value)));
        }
    }

    // The formatted name is used only now, since FN may come before or after N. A card with no
    // name at all still becomes a person, whom a name search cannot find.
    PersonRef finish() const
    {
        if (!firstName && !lastName)
            return std::make_shared<const Person>(formattedName, std::nullopt, phones, emails);
        return std::make_shared<const Person>(firstName, lastName, phones, emails);
    }

private:
    // An empty "TEL:" or "EMAIL:" line adds no entry.
    static void addValue(MultiValue& field, std::string value)
    {
        if (!value.empty())
            field.addValue(std::move(value));
    }
};

// Both halves must fit: "BEGIN:VEVENT" is no marker and is handled like any other property.
bool isCardMarker(const ContentLine& line, std::string_view marker)
{
    return line.name == marker && foundation::uppercased(trimmed(line.value)) == "VCARD";
}

}  // namespace

VCardReadResult VCardReader::read(std::string_view text)
{
    VCardReadResult result;
    // Holds a value only between a card's BEGIN and its END.
    std::optional<CardBuilder> card;
    std::size_t cardStart = 0;
    int nestedCards = 0;  // cards embedded in a card (an agent) are not people of the book

    for (const LogicalLine& line : unfoldedLines(text)) {
        if (trimmed(line.text).empty())
            continue;
        const std::optional<ContentLine> content = parseContentLine(line.text);
        if (!content) {
            result.problems.push_back(foundation::formatString("line %zu: no ':' in the line", line.number));
            continue;
        }
        if (isCardMarker(*content, "BEGIN")) {
            // For BEGIN, BEGIN, END, END the count goes to 1 and back to 0, and only the last END
            // finishes the outer card, giving one person.
            if (card)
                ++nestedCards;
            else {
                card.emplace();
                cardStart = line.number;
            }
        } else if (isCardMarker(*content, "END")) {
            if (nestedCards > 0)
                --nestedCards;
            else if (card) {
                result.people.push_back(card->finish());
                card.reset();
            } else {
                result.problems.push_back(foundation::formatString("line %zu: END without BEGIN", line.number));
            }
        } else if (card && nestedCards == 0) {
            // Lines of an embedded card reach neither this branch nor the next: they are dropped
            // without a problem, so an agent's phone number does not land on the outer person.
            card->take(*content);
        } else if (!card) {
            result.problems.push_back(foundation::formatString("line %zu: outside a card", line.number));
        }
    }
    // The message names the line of the card's BEGIN, as the end of the text would not show which
    // card was left open.
    if (card)
        result.problems.push_back(foundation::formatString("line %zu: card not ended, left out", cardStart));
    return result;
}

}  // namespace contacts
