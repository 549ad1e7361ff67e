/*
 * Converts XML property lists to Value trees and back. For reading, expat events pass through
 * small callbacks to PlistReader, which keeps a stack of open elements and hands each finished
 * value to its parent, so the tree grows from the inside out. The first violation sets a sticky
 * failure flag and stops the parser, and the caller gets nullopt rather than a partial tree.
 * Writing is a plain recursion over the Value that appends indented text and leaves out what a
 * plist cannot express.
 */
#include "Frameworks/foundation/PropertyList.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/Base64.h"
#include "Frameworks/foundation/Iso8601.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

namespace foundation {

namespace {

// Deep enough for any real plist, shallow enough that the recursive Value can
// be copied and destroyed without exhausting the stack.
constexpr std::size_t kMaxPlistDepth = 512;

enum class PlistElement { Dict, Array, Key, String, Integer, Real, True, False, Date, Data };

std::optional<PlistElement> plistElementNamed(std::string_view name) {
    static const std::pair<std::string_view, PlistElement> kNames[] = {
        {"dict", PlistElement::Dict},       {"array", PlistElement::Array}, {"key", PlistElement::Key},
        {"string", PlistElement::String},   {"integer", PlistElement::Integer}, {"real", PlistElement::Real},
        {"true", PlistElement::True},       {"false", PlistElement::False}, {"date", PlistElement::Date},
        {"data", PlistElement::Data},
    };
    for (const auto& [elementName, element] : kNames)
        if (elementName == name) return element;
    return std::nullopt;
}

bool isPlistBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimPlistBlanks(std::string_view text) {
    while (!text.empty() && isPlistBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isPlistBlank(text.back())) text.remove_suffix(1);
    return text;
}

template <class Number>
std::optional<Number> parseWholeNumber(std::string_view text) {
    text = trimPlistBlanks(text);
    // from_chars accepts neither leading blanks nor a '+', so both are removed first: " +42 "
    // gives 42.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end check refuses trailing characters such as "12x"; a number out of range arrives as an
    // error and is refused too.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

// String text is taken as it is, blanks included, while numbers and dates are trimmed. Containers
// and keys are handled in end() and do not get here.
std::optional<Value> scalarFromText(PlistElement element, const std::string& text) {
    switch (element) {
        case PlistElement::String: return Value(text);
        case PlistElement::Integer:
            if (auto number = parseWholeNumber<long long>(text)) return Value(*number);
            return std::nullopt;
        case PlistElement::Real:
            if (auto number = parseWholeNumber<double>(text)) return Value(*number);
            return std::nullopt;
        case PlistElement::True:
        case PlistElement::False:
            // Blanks between the opening and closing tag are tolerated, other text is not.
            if (!trimPlistBlanks(text).empty()) return std::nullopt;
            return Value(element == PlistElement::True);
        case PlistElement::Date:
            if (auto date = iso8601Date(trimPlistBlanks(text))) return Value(*date);
            return std::nullopt;
        case PlistElement::Data:
            if (auto data = base64Decode(text)) return Value(std::move(*data));
            return std::nullopt;
        default: return std::nullopt;
    }
}

// Collects expat events into a Value with an explicit stack of open elements.
class PlistReader {
public:
    // The parser is borrowed, used only to stop it, and must outlive the reader.
    explicit PlistReader(XML_Parser parser) : parser_(parser) {}

    // expat may still deliver an event or two after a stop; they must not touch the stack.
    void start(std::string_view name) {
        if (failed_) return;
        if (name == "plist") {
            // The wrapper is accepted once, outside all other elements and before any value.
            if (seenPlist_ || !open_.empty() || result_) return fail();
            seenPlist_ = true;
            return;
        }
        const auto element = plistElementNamed(name);
        // The stack size is the current depth, so with 512 elements open the next one is refused.
        if (!element || open_.size() >= kMaxPlistDepth) return fail();
        if (!open_.empty() && !isContainer(open_.back().element)) return fail();  // nothing nests in a scalar
        const bool inDict = !open_.empty() && open_.back().element == PlistElement::Dict;
        // Both sides must agree: a dict with no key waiting accepts only a key, and everywhere
        // else a key is refused. This is what lets end() and add() rely on a dict parent and a
        // stored key.
        if ((*element == PlistElement::Key) != (inDict && !open_.back().pendingKey)) return fail();
        Frame frame{*element, {}, std::nullopt, {}};
        if (*element == PlistElement::Dict) frame.container = Dictionary{};
        if (*element == PlistElement::Array) frame.container = Array{};
        open_.push_back(std::move(frame));
    }

    void text(std::string_view chars) {
        if (failed_) return;
        // expat may deliver one run of text in several calls, so pieces are appended and
        // interpreted only when the element closes. Keys collect their text the same way.
        if (!open_.empty() && !isContainer(open_.back().element)) {
            open_.back().text.append(chars);
        } else if (!trimPlistBlanks(chars).empty()) {
            fail();  // stray text between elements
        }
    }

    void end(std::string_view name) {
        // The wrapper never got a frame, so popping for it would hit an empty stack. For other
        // names expat has already checked that tags match, so the top frame is the one being
        // closed.
        if (failed_ || name == "plist") return;
        Frame done = std::move(open_.back());
        open_.pop_back();
        if (done.element == PlistElement::Key) {
            // The key's own frame is gone, so the top is now the dict it belongs to.
            open_.back().pendingKey = std::move(done.text);
            return;
        }
        // The dict closed while its last key still waited for a value.
        if (done.element == PlistElement::Dict && done.pendingKey) return fail();
        if (isContainer(done.element)) return add(std::move(done.container));
        auto scalar = scalarFromText(done.element, done.text);
        if (!scalar) return fail();
        add(std::move(*scalar));
    }

    void fail() {
        // Set before the stop, so that events still delivered afterwards find the flag.
        failed_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }

    // Moves the value out, hence callable only on an expiring reader. A document whose plist
    // element is empty has no value and gives nullopt as well.
    std::optional<Value> result() && {
        if (failed_) return std::nullopt;
        return std::move(result_);
    }

private:
    struct Frame {
        PlistElement element;
        Value container;
        // In a dict frame, the key read last whose value has not arrived yet; empty means a key is
        // due.
        std::optional<std::string> pendingKey;
        std::string text;
    };

    static bool isContainer(PlistElement element) {
        return element == PlistElement::Dict || element == PlistElement::Array;
    }

    // Stores a finished value in the innermost open container, or as the result when nothing is
    // open. The element's own frame must be popped first, or the value would be added to itself.
    void add(Value value) {
        if (open_.empty()) {
            if (result_) return fail();  // a plist holds exactly one value
            result_ = std::move(value);
        } else if (Array* array = open_.back().container.array()) {
            array->push_back(std::move(value));
        } else {
            Frame& dict = open_.back();
            dict.container.dictionary()->set(std::move(*dict.pendingKey), std::move(value));
            // A moved-from optional still counts as holding a value; without the reset the next
            // key would be refused.
            dict.pendingKey.reset();
        }
    }

    XML_Parser parser_;
    std::vector<Frame> open_;
    std::optional<Value> result_;
    bool seenPlist_ = false;
    bool failed_ = false;
};

void XMLCALL onPlistStart(void* reader, const XML_Char* name, const XML_Char**) {
    static_cast<PlistReader*>(reader)->start(name);
}
void XMLCALL onPlistEnd(void* reader, const XML_Char* name) { static_cast<PlistReader*>(reader)->end(name); }
// expat's text is not null-terminated, so the length has to travel with it.
void XMLCALL onPlistText(void* reader, const XML_Char* chars, int length) {
    static_cast<PlistReader*>(reader)->text(std::string_view(chars, static_cast<std::size_t>(length)));
}
// Entity declarations are how "billion laughs" documents expand; no plist needs them.
void XMLCALL onPlistEntityDecl(void* reader, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                               const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<PlistReader*>(reader)->fail();
}
// Without this a reference expat cannot resolve would vanish silently from the text.
void XMLCALL onPlistSkippedEntity(void* reader, const XML_Char*, int) { static_cast<PlistReader*>(reader)->fail(); }

struct ExpatParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// Quotes can stay as they are, since the result is placed between tags and not inside an
// attribute.
void appendEscapedXml(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
}

bool isPlistWritable(const Value& value) {
    return value.type() != Value::Type::Null && value.type() != Value::Type::Object;
}

void appendTextElement(std::string& out, std::size_t depth, std::string_view name, std::string_view text) {
    out.append(depth, '\t');
    out += '<';
    out += name;
    out += '>';
    appendEscapedXml(out, text);
    out += "</";
    out += name;
    out += ">\n";
}

// to_chars ignores the locale and writes the shortest form that reads back to the same number, so
// a real such as 0.1 survives a round trip as "0.1".
template <class Number>
std::string numberText(Number number) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, error == std::errc() ? end : buffer);
}

// Each pointer accessor is dereferenced only under the matching type case. Children are written
// one tab deeper than their container.
void appendPlistValue(std::string& out, const Value& value, std::size_t depth) {
    switch (value.type()) {
        case Value::Type::Null:
        case Value::Type::Object: return;
        case Value::Type::Bool:
            out.append(depth, '\t');
            out += value.boolValue() ? "<true/>\n" : "<false/>\n";
            return;
        case Value::Type::Integer: return appendTextElement(out, depth, "integer", numberText(value.integerValue()));
        case Value::Type::Real: return appendTextElement(out, depth, "real", numberText(value.doubleValue()));
        case Value::Type::String: return appendTextElement(out, depth, "string", *value.string());
        case Value::Type::Date: return appendTextElement(out, depth, "date", iso8601String(*value.date()));
        case Value::Type::Data: return appendTextElement(out, depth, "data", base64Encode(*value.data()));
        case Value::Type::Array:
            out.append(depth, '\t');
            out += "<array>\n";
            for (const Value& element : *value.array()) appendPlistValue(out, element, depth + 1);
            out.append(depth, '\t');
            out += "</array>\n";
            return;
        case Value::Type::Dictionary:
            out.append(depth, '\t');
            out += "<dict>\n";
            for (const auto& [key, element] : *value.dictionary()) {
                // Key and value are dropped together; a key left alone would make
                // propertyListParse() refuse the output.
                if (!isPlistWritable(element)) continue;
                appendTextElement(out, depth + 1, "key", key);
                appendPlistValue(out, element, depth + 1);
            }
            out.append(depth, '\t');
            out += "</dict>\n";
            return;
    }
}

}  // namespace

std::optional<Value> propertyListParse(std::string_view xml) {
    std::unique_ptr<XML_ParserStruct, ExpatParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser) return std::nullopt;
    PlistReader reader(parser.get());
    // expat passes this pointer back to the callbacks, so reader must stay in place until parsing
    // ends.
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), onPlistStart, onPlistEnd);
    XML_SetCharacterDataHandler(parser.get(), onPlistText);
    XML_SetEntityDeclHandler(parser.get(), onPlistEntityDecl);
    XML_SetSkippedEntityHandler(parser.get(), onPlistSkippedEntity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // expat takes an int length, so large documents go in slices.
    constexpr std::size_t kSlice = 1 << 20;
    // The body runs at least once, so empty input still gets its final call, which expat reports
    // as an error. A document of 2.5 slices goes in as two full pieces and a half one flagged
    // last. A stop requested by the reader also shows up here as a failed status.
    do {
        const std::size_t size = std::min(kSlice, xml.size());
        const bool last = size == xml.size();
        if (XML_Parse(parser.get(), xml.data(), static_cast<int>(size), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
            return std::nullopt;
        xml.remove_prefix(size);
    } while (!xml.empty());
    return std::move(reader).result();
}

std::optional<Value> propertyListReadFile(const std::string& path) {
    const std::optional<std::string> contents = readWholeFile(path);
    // An unreadable file and a malformed one look the same to the caller.
    if (!contents) return std::nullopt;
    return propertyListParse(*contents);
}

std::string propertyListWrite(const Value& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    appendPlistValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace foundation
