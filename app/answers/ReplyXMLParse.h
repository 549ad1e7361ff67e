#pragma once
// The XML reply of a knowledge service, parsed on the main thread. The
// provider may be cancelled from inside one of its own parser callbacks (its
// report can make the question let go of it), so stopping aborts the parse at
// once but lets the parser go only when the run loop is free again.

#include "Frameworks/foundation/Value.h"

#include <memory>

namespace foundation {
class XMLParser;
class XMLParserDelegate;
}  // namespace foundation

namespace quorva {

class ReplyXMLParse {
public:
    ReplyXMLParse() = default;
    ReplyXMLParse(const ReplyXMLParse&) = delete;
    ReplyXMLParse& operator=(const ReplyXMLParse&) = delete;

    // Returns when the document has ended, failed or been stopped.
    void parse(foundation::Data body, foundation::XMLParserDelegate* delegate);
    // The delegate hears nothing more.
    void stop();

private:
    std::shared_ptr<foundation::XMLParser> parser_;
};

}  // namespace quorva
