#pragma once
// Answers a knowledge question from the direct-answer service. The reply's
// text result is the answer; its structured result lists the objects the
// answer is about, with pictures, encyclopedia and official links. The first
// object's lists go to the main answer and the further objects follow as
// related answers. The one report always carries code 2.
//
// All objects read under one part of the structured result ("Result" or
// "relatedResult") end with the same lists: every picture and link read
// under that part.
//
// Make it with std::make_shared: it keeps itself alive while it reports.

#include "app/answers/IDataProviderDelegate.h"
#include "app/answers/ReplyXMLParse.h"
#include "Frameworks/foundation/WebServiceRequest.h"
#include "Frameworks/foundation/XMLParserDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class Answer;
class Image;

class TrueKnowledgeParser final : public IDataProviderDelegate,
                                  public foundation::XMLParserDelegate,
                                  public std::enable_shared_from_this<TrueKnowledgeParser> {
public:
    TrueKnowledgeParser();
    ~TrueKnowledgeParser() override;
    TrueKnowledgeParser(const TrueKnowledgeParser&) = delete;
    TrueKnowledgeParser& operator=(const TrueKnowledgeParser&) = delete;

    void askQuestion(const std::string& question) override;
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }
    void cancelAllOperations() override;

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

private:
    // The pictures and links read under one part of the structured result.
    struct ObjectLists {
        std::vector<std::shared_ptr<Image>> images;
        std::vector<std::string> wikiLinks;
        std::vector<std::string> officialLinks;
    };
    struct ObjectRecord {
        std::shared_ptr<Answer> answer;
        std::string title;  // the part it was read under; empty before any
    };

    void connectionDidFinish(std::optional<foundation::Data> body);
    // One metadata value, whole: the reader may hand it over in pieces.
    void addMetadataValue(const std::string& value);
    // Every record gets the final lists of the part it was read under.
    void giveRecordsTheirLists();
    void report(std::shared_ptr<Answer> answer);

    IQuestionParserDelegate* delegate_ = nullptr;
    bool reported_ = false;
    std::string resultString_;
    std::optional<std::string> textResult_;  // the text result, once one was read
    std::string currentTagTitle_;             // the open element; empty once it closed
    std::string title_;
    std::string metadataTitle_;
    bool insideStructuredResult_ = false;
    bool isMetadata_ = false;
    std::string metadataValue_;
    std::map<std::string, ObjectLists> listsByTitle_;
    std::string answerString_;
    bool answered_ = false;
    std::shared_ptr<Answer> answer_;
    std::vector<ObjectRecord> relatedAnswerArray_;
    std::unique_ptr<foundation::WebServiceRequest> trueKnowledgeConnection_;
    ReplyXMLParse parser_;
};

}  // namespace quorva
