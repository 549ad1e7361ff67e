#include "app/answers/WolframAlphaSubParser.h"

#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/foundation/XMLParser.h"

namespace quorva {

namespace {

// The fragment is HTML, not XML: entities it names would stop the parse, so
// the only one worth keeping is spelled out and the rest lose their "&".
std::string prepareSectionFragment(const std::string& xml) {
    std::string text = foundation::replacingOccurrences(xml, "\"w", "\" w");
    text = foundation::replacingOccurrences(text, "&deg;", "\u00B0");
    text = foundation::replacingOccurrences(text, "&", "");
    return foundation::replacingOccurrences(text, "\\n", ". ");
}

std::string tidySectionSentence(const std::string& alt) {
    std::string text = foundation::replacingOccurrences(alt, "\\", "");
    text = foundation::replacingOccurrences(text, "|", ",");
    text = foundation::replacingOccurrences(text, " .", ".");
    if (!text.empty() && text.back() != '.') text.push_back('.');
    return text;
}

}  // namespace

WolframAlphaSubParser::WolframAlphaSubParser(const std::string& xml) {
    const std::string fragment = prepareSectionFragment(xml);
    const auto parser = std::make_shared<foundation::XMLParser>(foundation::Data(fragment.begin(), fragment.end()));
    parser->setDelegate(this);
    // Fragments are rarely one well-formed document; what was read before the
    // fault is all that is needed.
    parser->parse();
    parser->setDelegate(nullptr);
    parserdString_ = tidySectionSentence(parserdString_);
}

void WolframAlphaSubParser::parserDidStartElementNamespaceURIQualifiedNameAttributes(
    foundation::XMLParser&, const std::string& elementName, const std::string&, const std::string&,
    const foundation::Dictionary& attributes) {
    if (elementName == "img") parserdString_ = attributes.get("alt").stringOr();
}

}  // namespace quorva
