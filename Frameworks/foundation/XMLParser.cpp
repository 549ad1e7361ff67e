/*
 * Feeds the document to expat in slices and passes its events on to the delegate. parse() owns the
 * expat parser for the length of one call, and reader_ is set only during that time, so it also
 * tells the other methods whether a parse is running. An abort or a refused declaration records
 * error_ first and then stops expat, which makes XML_Parse return a failure to the loop in
 * parse(). The callbacks check the same state, so later events no longer reach the delegate.
 */
#include "Frameworks/foundation/XMLParser.h"

#include <expat.h>

#include <algorithm>
#include <climits>

namespace foundation {

namespace {

XML_Parser readerOf(void* reader) { return static_cast<XML_Parser>(reader); }

// expat takes its input length as an int; big documents go in slices.
constexpr std::size_t kSliceSize = 1 << 20;

}  // namespace

// expat's C callbacks, forwarding to the parser's delegate.
struct XMLParser::Callbacks {
    static XMLParser& parserOf(void* userData) { return *static_cast<XMLParser*>(userData); }
    // The reader may still hand over an event it was in the middle of after a
    // stop; the delegate must not see it.
    static XMLParserDelegate* listener(XMLParser& parser) {
        return parser.aborted_ || parser.error_ ? nullptr : parser.delegate_;
    }

    static void startElement(void* userData, const XML_Char* name, const XML_Char** attributePairs) {
        XMLParser& parser = parserOf(userData);
        XMLParserDelegate* delegate = listener(parser);
        if (!delegate) return;
        Dictionary attributes;
        // expat passes names and values alternately and ends the array with a null name, hence
        // steps of two.
        for (const XML_Char** pair = attributePairs; pair[0]; pair += 2) attributes.set(pair[0], Value(pair[1]));
        static const std::string none;
        delegate->parserDidStartElementNamespaceURIQualifiedNameAttributes(parser, name, none, none, attributes);
    }

    static void endElement(void* userData, const XML_Char* name) {
        XMLParser& parser = parserOf(userData);
        static const std::string none;
        if (XMLParserDelegate* delegate = listener(parser)) {
            delegate->parserDidEndElementNamespaceURIQualifiedName(parser, name, none, none);
        }
    }

    static void characters(void* userData, const XML_Char* text, int length) {
        XMLParser& parser = parserOf(userData);
        if (XMLParserDelegate* delegate = listener(parser)) {
            // expat's text is not null-terminated, so the length has to go with it.
            delegate->parserFoundCharacters(parser, std::string(text, length));
        }
    }

    static void entityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*) {
        // Refusing at the declaration stops the parse before any content could use the entity.
        parserOf(userData).stopWithError(XMLParseError::kEntityDeclarationRefused,
                                         "entity declarations are not allowed");
    }
};

XMLParser::XMLParser(Data data) : data_(std::move(data)) {}

bool XMLParser::parse() {
    if (reader_) return false;  // already parsing: a delegate called parse() again
    // A delegate may drop its last reference to this parser mid-parse.
    const auto keepAlive = weak_from_this().lock();
    // A null encoding leaves the choice to the document's own declaration or byte order mark.
    XML_Parser reader = XML_ParserCreate(nullptr);
    if (!reader) {
        error_ = XMLParseError{XML_ERROR_NO_MEMORY, XML_ErrorString(XML_ERROR_NO_MEMORY), 0, 0};
        if (delegate_) delegate_->parserParseErrorOccurred(*this, *error_);
        return false;
    }
    // Set before the first delegate message, because abortParsing() and the position methods do
    // nothing useful without it.
    reader_ = reader;
    // State left by an earlier run is cleared, or the callbacks would stay silent when the same
    // parser is used again.
    aborted_ = false;
    error_.reset();
    XML_SetUserData(reader, this);
    XML_SetElementHandler(reader, &Callbacks::startElement, &Callbacks::endElement);
    XML_SetCharacterDataHandler(reader, &Callbacks::characters);
    XML_SetEntityDeclHandler(reader, &Callbacks::entityDeclaration);
    XML_SetParamEntityParsing(reader, XML_PARAM_ENTITY_PARSING_NEVER);

    if (delegate_) delegate_->parserDidStartDocument(*this);

    // The delegate may have aborted in the start message; then nothing is read and no end is
    // reported.
    bool ok = !aborted_;
    std::size_t offset = 0;
    while (ok) {
        // A document of 2.5 slices takes three rounds, and only the third is marked last. An empty
        // one makes a single round of length 0 marked last, which expat reports as having no
        // element.
        const std::size_t length = std::min(kSliceSize, data_.size() - offset);
        const bool last = offset + length == data_.size();
        const auto* bytes = reinterpret_cast<const char*>(data_.data()) + offset;
        if (XML_Parse(reader, bytes, static_cast<int>(length), last) != XML_STATUS_OK) {
            ok = false;
            // An error already present comes from an abort or a refusal. Keeping it preserves the
            // real reason over expat's generic "aborted" code and avoids a second message to the
            // delegate.
            if (!error_) {
                const XML_Error code = XML_GetErrorCode(reader);
                error_ = XMLParseError{code, XML_ErrorString(code), lineNumber(), columnNumber()};
                if (delegate_) delegate_->parserParseErrorOccurred(*this, *error_);
            }
        }
        offset += length;
        if (last) break;
    }
    if (ok && delegate_) delegate_->parserDidEndDocument(*this);

    // Cleared before the free so that no method can reach a freed parser; from here the position
    // methods answer 0.
    reader_ = nullptr;
    XML_ParserFree(reader);
    return ok;
}

void XMLParser::abortParsing() {
    if (!reader_ || aborted_) return;
    aborted_ = true;
    // The position is read while the parser still stands at the event that led to the abort.
    error_ = XMLParseError{XMLParseError::kDelegateAborted, "parsing aborted", lineNumber(), columnNumber()};
    // XML_FALSE makes the stop final rather than a pause that could be resumed.
    XML_StopParser(readerOf(reader_), XML_FALSE);
}

void XMLParser::stopWithError(int code, std::string description) {
    // The first error wins; later declarations reported by expat change nothing.
    if (!reader_ || error_) return;
    error_ = XMLParseError{code, std::move(description), lineNumber(), columnNumber()};
    XML_StopParser(readerOf(reader_), XML_FALSE);
    if (delegate_) delegate_->parserParseErrorOccurred(*this, *error_);
}

int XMLParser::lineNumber() const {
    return reader_ ? static_cast<int>(XML_GetCurrentLineNumber(readerOf(reader_))) : 0;
}

int XMLParser::columnNumber() const {
    // expat counts columns from 0 but lines from 1, so only the column needs the 1 added.
    return reader_ ? static_cast<int>(XML_GetCurrentColumnNumber(readerOf(reader_))) + 1 : 0;
}

}  // namespace foundation
