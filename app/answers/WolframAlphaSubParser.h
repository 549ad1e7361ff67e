#pragma once
// Turns the HTML fragment of one knowledge-engine section into a sentence to
// speak: the alt text of its last picture, with the engine's table bars read
// as commas and a closing full stop.

#include "Frameworks/foundation/XMLParserDelegate.h"

#include <string>

namespace quorva {

class WolframAlphaSubParser final : public foundation::XMLParserDelegate {
public:
    // Does all the work; a fragment without a picture gives the empty text.
    explicit WolframAlphaSubParser(const std::string& xml);

    const std::string& parserdString() const { return parserdString_; }

    void parserDidStartElementNamespaceURIQualifiedNameAttributes(foundation::XMLParser&,
                                                                  const std::string& elementName,
                                                                  const std::string& namespaceURI,
                                                                  const std::string& qualifiedName,
                                                                  const foundation::Dictionary& attributes) override;

private:
    std::string parserdString_;
};

}  // namespace quorva
