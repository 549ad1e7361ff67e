/*
 * Feeds short documents to the XML parser and compares the delegate messages, written as lines of
 * text, with an expected list. A test sets the delegate, calls parse, and then looks at the
 * result, the recorded lines and the parser's error. Beyond well-formed input it covers faults,
 * aborting from inside a message, entity declarations, and a parser whose last owner lets go of it
 * during parsing.
 */
#include "Frameworks/foundation/XMLParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace foundation;

namespace {

Data xmlBytes(std::string_view text) { return Data(text.begin(), text.end()); }

// Writes every event as one line; neighbouring character pieces are joined so
// tests do not depend on how the reader splits text.
class RecordingXMLDelegate : public XMLParserDelegate {
public:
    std::vector<std::string> events;
    // Empty means never abort, since no element has an empty name.
    std::string abortAtElement;

    void parserDidStartDocument(XMLParser&) override { events.push_back("start document"); }
    void parserDidEndDocument(XMLParser&) override { events.push_back("end document"); }
    void parserDidStartElementNamespaceURIQualifiedNameAttributes(XMLParser& parser, const std::string& name,
                                                                  const std::string& namespaceURI,
                                                                  const std::string& qualifiedName,
                                                                  const Dictionary& attributes) override {
        std::string line = "<" + name;
        // Attributes are written in the order the dictionary yields them, so the expected lines
        // also check that order.
        for (const auto& [key, value] : attributes) line += " " + key + "=" + value.stringOr();
        // The namespace and qualified name go after the bracket. Expected lines end at ">", so
        // both have to arrive empty.
        events.push_back(line + ">" + namespaceURI + qualifiedName);
        // The line is recorded before the abort, so the element that triggers it is the last one
        // listed.
        if (name == abortAtElement) parser.abortParsing();
    }
    void parserDidEndElementNamespaceURIQualifiedName(XMLParser&, const std::string& name, const std::string&,
                                                      const std::string&) override {
        events.push_back("</" + name + ">");
    }
    void parserFoundCharacters(XMLParser&, const std::string& text) override {
        // Only a run of text directly after other text is joined; any element in between starts a
        // new line.
        if (!events.empty() && events.back().rfind("text:", 0) == 0) {
            events.back() += text;
        } else {
            events.push_back("text:" + text);
        }
    }
    void parserParseErrorOccurred(XMLParser&, const XMLParseError& error) override {
        events.push_back("error at line " + std::to_string(error.line));
    }
};

TEST(XMLParser, ReportsQualifiedNamesOrderedAttributesAndCDATAAsCharacters) {
    XMLParser parser(xmlBytes(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                           R"(<tk:response answered="true" zeta="1" alpha="2">)"
                           R"(<markup><![CDATA[<b>H&M</b>]]></markup><t>&amp;&lt;&#233;</t></tk:response>)"));
    RecordingXMLDelegate delegate;
    parser.setDelegate(&delegate);
    EXPECT_TRUE(parser.parse());
    EXPECT_FALSE(parser.parserError());
    // The prefix stays part of the name, and the attributes keep document order, with zeta before
    // alpha. Markup inside CDATA arrives as plain text, and character 233 arrives as its two UTF-8
    // bytes.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{
                                   "start document",
                                   "<tk:response answered=true zeta=1 alpha=2>",
                                   "<markup>",
                                   "text:<b>H&M</b>",
                                   "</markup>",
                                   "<t>",
                                   "text:&<\xC3\xA9",
                                   "</t>",
                                   "</tk:response>",
                                   "end document",
                               }));
}

TEST(XMLParser, AMalformedDocumentStopsAtTheFaultAndKeepsEarlierEvents) {
    XMLParser parser(xmlBytes("<movies>\n<movie><title data=\"Up\"/></movie>\n<movie>\n</movies>"));
    RecordingXMLDelegate delegate;
    parser.setDelegate(&delegate);
    EXPECT_FALSE(parser.parse());
    ASSERT_TRUE(parser.parserError());
    EXPECT_EQ(parser.parserError()->line, 4);
    EXPECT_FALSE(parser.parserError()->localizedDescription().empty());
    // The error takes the place of "end document", and everything reported before the fault stays.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start document", "<movies>", "text:\n", "<movie>",
                                                         "<title data=Up>", "</title>", "</movie>", "text:\n",
                                                         "<movie>", "text:\n", "error at line 4"}));
}

TEST(XMLParser, AbortFromADelegateMessageStopsWithoutFurtherEvents) {
    XMLParser parser(xmlBytes("<a><stop/><b/></a>"));
    RecordingXMLDelegate delegate;
    delegate.abortAtElement = "stop";
    parser.setDelegate(&delegate);
    EXPECT_FALSE(parser.parse());
    // Neither the closing of "stop" nor an error message follows. The abort shows only in the
    // result of parse and in parserError.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start document", "<a>", "<stop>"}));
    ASSERT_TRUE(parser.parserError());
    EXPECT_EQ(parser.parserError()->code, XMLParseError::kDelegateAborted);
}

TEST(XMLParser, RefusesEntityDeclarationsAndNeverLoadsExternalOnes) {
    struct Case {
        const char* what;
        const char* document;
        bool parses;
    };
    // Expanded in full, the first document would hold 30000 characters: a is 10 long, b 100, c
    // 1000 and d 10000, used three times. Declaring an entity is already enough to be refused, and
    // so is using an unknown one without a DTD.
    const Case cases[] = {
        {"expansion bomb",
         R"(<!DOCTYPE b [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
         R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]><b>&d;&d;&d;</b>)",
         false},
        {"external entity", R"(<!DOCTYPE x [<!ENTITY secret SYSTEM "file:///etc/passwd">]><x>&secret;</x>)", false},
        {"undefined entity", "<x>&nbsp;</x>", false},
        // The external subset is never fetched, so its entity stays unexpanded.
        {"external DTD", R"(<!DOCTYPE x SYSTEM "file:///etc/passwd"><x>&secret;</x>)", true},
    };
    for (const auto& c : cases) {
        XMLParser parser(xmlBytes(c.document));
        RecordingXMLDelegate delegate;
        parser.setDelegate(&delegate);
        EXPECT_EQ(parser.parse(), c.parses) << c.what;
        EXPECT_EQ(delegate.events.back(), c.parses ? "end document" : "error at line 1") << c.what;
        for (const auto& event : delegate.events) {
            // "root:" would show that the named file had been read, and "aaaa" that a declared
            // entity had been expanded.
            EXPECT_EQ(event.find("root:"), std::string::npos) << c.what;
            EXPECT_EQ(event.find("aaaa"), std::string::npos) << c.what;
        }
    }
}

TEST(XMLParser, SurvivesItsOwnerDroppingItMidParse) {
    struct DroppingDelegate : XMLParserDelegate {
        std::shared_ptr<XMLParser> owned;
        int elements = 0;
        void parserDidStartElementNamespaceURIQualifiedNameAttributes(XMLParser& parser, const std::string&,
                                                                      const std::string&, const std::string&,
                                                                      const Dictionary&) override {
            ++elements;
            // The order matters: the first two calls need the parser, and the reset gives up the
            // only owning pointer to it. From then on parse must not rely on its owner to keep
            // alive what it still uses.
            parser.abortParsing();
            parser.setDelegate(nullptr);
            owned.reset();
        }
    } delegate;
    delegate.owned = std::make_shared<XMLParser>(xmlBytes("<a><b/></a>"));
    delegate.owned->setDelegate(&delegate);
    // A raw pointer, so the test adds no owner of its own. After parse returns it may dangle,
    // which is why only the delegate is read below.
    auto* parser = delegate.owned.get();
    EXPECT_FALSE(parser->parse());
    // The nested "b" is never reported, so the count stays at 1.
    EXPECT_EQ(delegate.elements, 1);
}

}  // namespace
