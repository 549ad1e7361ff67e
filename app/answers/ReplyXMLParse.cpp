#include "app/answers/ReplyXMLParse.h"

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/XMLParser.h"

namespace quorva {

void ReplyXMLParse::parse(foundation::Data body, foundation::XMLParserDelegate* delegate)
{
    parser_ = std::make_shared<foundation::XMLParser>(std::move(body));
    parser_->setDelegate(delegate);
    parser_->parse();
    // A callback may have stopped the parse and handed the parser away.
    if (parser_)
        parser_->setDelegate(nullptr);
}

void ReplyXMLParse::stop()
{
    if (!parser_)
        return;
    parser_->abortParsing();
    parser_->setDelegate(nullptr);
    foundation::RunLoop::postToMain([parser = std::move(parser_)] {});
}

}  // namespace quorva
