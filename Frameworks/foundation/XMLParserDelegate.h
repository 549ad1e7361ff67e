#pragma once
// What an XML parser reports while it reads, in document order. Every message
// is optional. Element names are the qualified names as written ("tk:response"):
// the parser does no namespace processing, so the namespace and qualified-name
// arguments are always empty. Attributes keep their document order.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/foundation/XMLParseError.h"

#include <string>

namespace foundation {

class XMLParser;

class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;
    virtual void parserDidStartDocument(XMLParser&) {}
    virtual void parserDidEndDocument(XMLParser&) {}
    virtual void parserDidStartElementNamespaceURIQualifiedNameAttributes(XMLParser&, const std::string& /*elementName*/,
                                                                          const std::string& /*namespaceURI*/,
                                                                          const std::string& /*qualifiedName*/,
                                                                          const Dictionary& /*attributes*/) {}
    virtual void parserDidEndElementNamespaceURIQualifiedName(XMLParser&, const std::string& /*elementName*/,
                                                              const std::string& /*namespaceURI*/,
                                                              const std::string& /*qualifiedName*/) {}
    // Text arrives in pieces; a CDATA section's content arrives here too.
    virtual void parserFoundCharacters(XMLParser&, const std::string& /*characters*/) {}
    virtual void parserParseErrorOccurred(XMLParser&, const XMLParseError& /*error*/) {}
};

}  // namespace foundation
