#pragma once
// A streaming (SAX) XML reader over expat. parse() reads the whole document at
// once and reports every event to the delegate as it goes.
//
// A malformed document stops at the fault: everything reported before it
// stands, the delegate hears parserParseErrorOccurred, and there is no end of
// document. abortParsing() from inside a delegate message stops the parse the
// same way but without the error message (the caller asked for it); the
// error is still readable from parserError().
//
// Replies from outside servers are untrusted: no external entity or DTD is
// ever loaded, and a document that declares entities is refused, which rules
// out entity-expansion bombs whatever their shape.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/foundation/XMLParseError.h"
#include "Frameworks/foundation/XMLParserDelegate.h"

#include <memory>
#include <optional>

namespace foundation {

class XMLParser : public std::enable_shared_from_this<XMLParser> {
public:
    explicit XMLParser(Data data);
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Not retained: the delegate must outlive the parse or be cleared first.
    void setDelegate(XMLParserDelegate* delegate) { delegate_ = delegate; }
    XMLParserDelegate* delegate() const { return delegate_; }

    // Answers whether the whole document was read without fault or abort.
    bool parse();
    void abortParsing();
    const std::optional<XMLParseError>& parserError() const { return error_; }

    // Where the reader is; meaningful during a delegate message.
    int lineNumber() const;
    int columnNumber() const;

private:
    struct Callbacks;

    void stopWithError(int code, std::string description);

    const Data data_;
    XMLParserDelegate* delegate_ = nullptr;
    void* reader_ = nullptr;  // the expat parser while parse() runs
    bool aborted_ = false;
    std::optional<XMLParseError> error_;
};

}  // namespace foundation
