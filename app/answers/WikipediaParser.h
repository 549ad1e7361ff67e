#pragma once
// Answers a question from the encyclopedia's search suggestions: the question
// loses its look-up phrase ("who is", "what is" ...) and a leading article,
// the service is asked for its single best match, and the match's title,
// description and picture become an answer with source code 1.
//
// It reports exactly once, always with code 1: nothing when the request
// fails, the reply does not parse, there is no description, or the match is a
// disambiguation page ("... may refer to:").

#include "app/answers/IDataProviderDelegate.h"
#include "Frameworks/foundation/WebServiceRequest.h"
#include "Frameworks/foundation/XMLParserDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class Answer;

class WikipediaParser final : public IDataProviderDelegate,
                              public foundation::XMLParserDelegate,
                              public std::enable_shared_from_this<WikipediaParser> {
public:
    // What the parser collects the characters it meets for.
    enum ParseState { nothingToCollect = 0, pictureRead = 1, insideText = 2, insideDescription = 3 };

    WikipediaParser() = default;
    ~WikipediaParser() override;
    WikipediaParser(const WikipediaParser&) = delete;
    WikipediaParser& operator=(const WikipediaParser&) = delete;

    void askQuestion(const std::string& question) override;
    void cancelAllOperations() override;
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }

    // The search text for a question, escaped for the request's query.
    std::string customQuery(const std::string& question) const;
    // The description without empty pairs of parentheses, which the service
    // leaves where it dropped a pronunciation or a date.
    std::string applyFilters(const std::string& text) const;

    void parserDidStartElementNamespaceURIQualifiedNameAttributes(foundation::XMLParser& parser,
                                                                  const std::string& elementName,
                                                                  const std::string& namespaceURI,
                                                                  const std::string& qualifiedName,
                                                                  const foundation::Dictionary& attributes) override;
    void parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser& parser, const std::string& elementName,
                                                      const std::string& namespaceURI,
                                                      const std::string& qualifiedName) override;
    void parserFoundCharacters(foundation::XMLParser& parser, const std::string& characters) override;
    void parserParseErrorOccurred(foundation::XMLParser& parser, const foundation::XMLParseError& error) override;

private:
    void connectionDidFinish(std::optional<foundation::Data> body);
    // The parsed answer, or nothing when it holds no usable description.
    std::shared_ptr<Answer> finishedAnswer();
    void report(const std::shared_ptr<Answer>& answer);

    std::unique_ptr<foundation::WebServiceRequest> wikiConnection_;
    std::shared_ptr<Answer> answer_;
    IQuestionParserDelegate* delegate_ = nullptr;
    int parseState_ = nothingToCollect;
};

}  // namespace quorva
