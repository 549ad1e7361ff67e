#pragma once
// Answers a knowledge question from the knowledge engine's query service. The
// reply comes in sections ("pods") that are read in their stated order, not
// the reply's, and spoken as one text; the first section is how the engine
// understood the question. A web image search then adds pictures before the
// one report, which always carries code 0.
//
// Make it with std::make_shared: it keeps itself alive while it reports, as
// the question may let go of it during the report.

#include "app/answers/GoogleImageParserDelegate.h"
#include "app/answers/IDataProviderDelegate.h"
#include "app/answers/ReplyXMLParse.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/foundation/WebServiceRequest.h"
#include "Frameworks/foundation/XMLParserDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class Answer;
class GoogleImageParser;
class Image;

class QuestionParser final : public IDataProviderDelegate,
                             public foundation::XMLParserDelegate,
                             public GoogleImageParserDelegate,
                             public std::enable_shared_from_this<QuestionParser> {
public:
    QuestionParser();
    ~QuestionParser() override;
    QuestionParser(const QuestionParser&) = delete;
    QuestionParser& operator=(const QuestionParser&) = delete;

    void askQuestion(const std::string& question) override;
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }
    void cancelAllOperations() override;

    // The service could not answer: reports nothing found.
    void indicateServerBusy();
    const std::string& giveMoreInformation() const { return additionalInformation_; }

    void didReceiveImage(const std::optional<std::vector<std::string>>& imageAddresses) override;

    void parserDidStartElementNamespaceURIQualifiedNameAttributes(foundation::XMLParser& parser,
                                                                  const std::string& elementName,
                                                                  const std::string& namespaceURI,
                                                                  const std::string& qualifiedName,
                                                                  const foundation::Dictionary& attributes) override;
    void parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser& parser, const std::string& elementName,
                                                      const std::string& namespaceURI,
                                                      const std::string& qualifiedName) override;
    void parserFoundCharacters(foundation::XMLParser& parser, const std::string& characters) override;
    void parserDidEndDocument(foundation::XMLParser& parser) override;
    void parserParseErrorOccurred(foundation::XMLParser& parser, const foundation::XMLParseError& error) override;

    // The question as sent, with every "+" spelled out.
    const std::string& questionString() const { return questionString_; }
    bool foundAnswer() const { return foundAnswer_; }

private:
    void connectionDidFinish(std::optional<foundation::Data> body);
    // Sends the markup text gathered so far through the section parser.
    void appendGatheredMarkupToCurrentPod();
    void appendToCurrentPod(const std::string& text);
    // The sections that have text, in their stated order.
    std::vector<std::string> numberedSectionTexts() const;
    void buildAnswer();
    void report(std::shared_ptr<Answer> answer);

    IQuestionParserDelegate* delegate_ = nullptr;
    bool reported_ = false;
    std::string questionString_;
    bool foundAnswer_ = false;
    bool insidePod_ = false;
    bool insideMarkUp_ = false;
    std::optional<std::string> currentPodTitle_;
    // The markup's text as the reader hands it over, in pieces.
    std::string gatheredMarkup_;
    foundation::Dictionary infoDict_;      // pod title -> the pod's text
    foundation::Dictionary positionDict_;  // the pod's position -> its title
    std::vector<std::string> wikiArray_;
    std::vector<std::shared_ptr<Image>> imageArray_;
    std::vector<std::shared_ptr<Image>> googleImages_;
    std::unique_ptr<foundation::WebServiceRequest> wolframConnection_;
    ReplyXMLParse parser_;
    std::shared_ptr<GoogleImageParser> googleImageParser_;
    std::shared_ptr<Answer> answer_;
    const std::string additionalInformation_;
};

}  // namespace quorva
