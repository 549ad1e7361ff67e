/*
 * Sends a question to the direct-answer service and turns the XML reply into one main answer with
 * related ones. The start and end callbacks switch flags and titles, which decide where the
 * character pieces between them are gathered. Metadata is filed by part while the document is read
 * and reaches the object records only at its end, when the lists are complete. A failed request, a
 * parse error and a finished document all go through report, which lets only the first one out.
 * Since askQuestion does not reset that, each question needs its own instance.
 */
#include "app/answers/TrueKnowledgeParser.h"

#include "app/answers/Answer.h"
#include "app/answers/IQuestionParserDelegate.h"
#include "app/answers/Image.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/HtmlEntities.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/foundation/XMLParser.h"

namespace quorva {

namespace {

constexpr const char* kDirectAnswerResultTitle = "Result";
constexpr const char* kDirectAnswerRelatedTitle = "relatedResult";

// Gives nothing when the host, the account or the password is not configured, so no half-filled
// address is ever built.
std::optional<std::string> directAnswerURL(const std::string& question) {
    const std::shared_ptr<const foundation::DeploymentSettings> settings = foundation::DeploymentSettings::current();
    const std::optional<std::string> host = settings->host(foundation::DeploymentSettings::kDirectAnswer);
    const std::optional<std::string> account =
        settings->value(foundation::DeploymentSettings::kDirectAnswer, foundation::DeploymentSettings::kAccountId);
    const std::optional<std::string> password =
        settings->value(foundation::DeploymentSettings::kDirectAnswer, foundation::DeploymentSettings::kPassword);
    if (!host || !account || !password) return std::nullopt;
    return *host +
           "/direct_answer?object_metadata=imageprofile,image150,image128,image64,wikipedia,official&question=" +
           foundation::percentEscapeQueryValue(foundation::replacingOccurrences(question, " ", "+")) +
           "&api_account_id=" + foundation::percentEscapeQueryValue(*account) +
           "&api_password=" + foundation::percentEscapeQueryValue(*password);
}

// The reply is parsed as sent, so a single escape already became its
// character; the service also escapes some values twice, and those need one
// more decoding.
std::string decodedDirectAnswerText(const std::string& text) { return foundation::htmlUnescape(text); }

// Decoding comes first, so brackets and line breaks that only appear through it are removed too:
// "[paris]" ends as "paris".
std::string directAnswerObjectName(const std::string& identifier) {
    std::string name = decodedDirectAnswerText(identifier);
    for (const char* unwanted : {"[", "]", "\n"}) name = foundation::replacingOccurrences(name, unwanted, "");
    return name;
}

// Which list a metadata value goes to; empty for kinds the answer does not use.
std::string directAnswerMetadataKind(const foundation::Dictionary& attributes) {
    // A missing parameter counts as a picture, and so does each name containing "image", such as
    // image150 or imageprofile.
    const std::string* parameter = attributes.get("parameter").string();
    if (!parameter || parameter->find("image") != std::string::npos) return "image";
    if (*parameter == "official" || *parameter == "wikipedia") return *parameter;
    return {};
}

}  // namespace

// The main answer exists from the start but is filled only when the document ends; a successful
// report moves it out.
TrueKnowledgeParser::TrueKnowledgeParser() : answer_(std::make_shared<Answer>(Answer::directAnswerAPI)) {
    APP_LOG("True knowledge alloc");
}

TrueKnowledgeParser::~TrueKnowledgeParser() {
    APP_LOG("TrueKnowledgeParser dealloc");
    cancelAllOperations();
}

void TrueKnowledgeParser::askQuestion(const std::string& question) {
    resultString_.clear();
    // The callback holds a bare this, which is why the destructor has to cancel the request.
    trueKnowledgeConnection_ = foundation::WebServiceRequest::start(
        directAnswerURL(question), [this](std::optional<foundation::Data> body) { connectionDidFinish(std::move(body)); });
}

void TrueKnowledgeParser::cancelAllOperations() {
    APP_LOG("True Knowledge abort parsing");
    // Cleared before the request and the parse are stopped, so a report made from here on reaches
    // nobody.
    delegate_ = nullptr;
    if (trueKnowledgeConnection_) trueKnowledgeConnection_->cancel();
    trueKnowledgeConnection_.reset();
    parser_.stop();
}

void TrueKnowledgeParser::connectionDidFinish(std::optional<foundation::Data> body) {
    // The parse below runs the callbacks, and with them the report, before it returns. This
    // reference keeps the object alive until then, even if the delegate drops its own.
    const std::shared_ptr<TrueKnowledgeParser> keepAlive = weak_from_this().lock();
    trueKnowledgeConnection_.reset();
    if (!body) {
        report(nullptr);
        return;
    }
    parser_.parse(std::move(*body), this);
}

void TrueKnowledgeParser::parserDidStartElementNamespaceURIQualifiedNameAttributes(
    foundation::XMLParser&, const std::string& elementName, const std::string&, const std::string&,
    const foundation::Dictionary& attributes) {
    // The text starts afresh at each opening tag, so a second tk:text_result replaces the first
    // and is not appended to it.
    resultString_.clear();
    currentTagTitle_ = elementName;
    if (elementName == "tk:response") answered_ = attributes.get("answered").stringOr() == "true";
    if (elementName == "tk:structured_result") insideStructuredResult_ = true;
    if (!insideStructuredResult_) return;

    if (elementName == "tk:object") {
        // The record is made when the object opens and filled when it closes. Without this
        // clearing, the id of the object before would run into this one.
        answerString_.clear();
        relatedAnswerArray_.push_back({std::make_shared<Answer>(Answer::directAnswerAPI), {}});
    } else if (elementName == "tk:result") {
        // The title stays in force until another part opens, so the objects and metadata that
        // follow are filed under it.
        title_ = kDirectAnswerResultTitle;
    } else if (elementName == "tk:question_entities") {
        title_ = kDirectAnswerRelatedTitle;
    } else if (elementName == "tk:metadata") {
        isMetadata_ = true;
        metadataValue_.clear();
        metadataTitle_ = directAnswerMetadataKind(attributes);
    }
}

void TrueKnowledgeParser::parserFoundCharacters(foundation::XMLParser&, const std::string& characters) {
    if (insideStructuredResult_ && currentTagTitle_ == "tk:id") answerString_ += characters;
    if (currentTagTitle_ == "tk:text_result") {
        resultString_ += characters;
        // Copied after each piece, so it is set only once text has arrived. A tk:text_result
        // without text leaves it unset, and the report then carries no answer.
        textResult_ = resultString_;
        return;
    }
    // Goes by the flag and not by the open tag, so text in child elements of the metadata is
    // gathered as well.
    if (isMetadata_) metadataValue_ += characters;
}

void TrueKnowledgeParser::parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser&,
                                                                      const std::string& elementName,
                                                                      const std::string&, const std::string&) {
    // Text between elements belongs to none of them.
    currentTagTitle_.clear();
    // The closing object is taken to be the last one opened, which holds as long as objects are
    // not nested.
    if (elementName == "tk:object" && insideStructuredResult_ && !relatedAnswerArray_.empty()) {
        ObjectRecord& record = relatedAnswerArray_.back();
        APP_LOG("%s", answerString_.c_str());
        record.answer->setAnswerString(answerString_);
        record.title = title_;
    }
    if (elementName == "tk:structured_result") {
        insideStructuredResult_ = false;
    } else if (elementName == "tk:metadata" && isMetadata_) {
        isMetadata_ = false;
        addMetadataValue(metadataValue_);
        metadataValue_.clear();
    }
}

void TrueKnowledgeParser::addMetadataValue(const std::string& value) {
    // Values read before a part has opened have no list to go to and are dropped, like empty ones.
    if (value.empty() || (title_ != kDirectAnswerResultTitle && title_ != kDirectAnswerRelatedTitle)) return;
    ObjectLists& lists = listsByTitle_[title_];
    if (metadataTitle_ == "image") {
        auto image = std::make_shared<Image>();
        image->setImageURL(decodedDirectAnswerText(value));
        lists.images.push_back(std::move(image));
    } else if (metadataTitle_ == "official") {
        lists.officialLinks.push_back(decodedDirectAnswerText(value));
    } else if (metadataTitle_ == "wikipedia") {
        lists.wikiLinks.push_back(decodedDirectAnswerText(value));
    }
}

// Waits for the end of the document because metadata may come after the objects it is shared with.
// Two objects under "Result" with one picture each both end up with two pictures.
void TrueKnowledgeParser::giveRecordsTheirLists() {
    for (ObjectRecord& record : relatedAnswerArray_) {
        record.answer->setAnswerString(directAnswerObjectName(record.answer->answerString().value_or("")));
        const auto lists = listsByTitle_.find(record.title);
        // No lists exist for a part without metadata; its objects keep just their cleaned name.
        if (lists == listsByTitle_.end()) continue;
        record.answer->addImages(lists->second.images);
        record.answer->addWikiLinks(lists->second.wikiLinks);
        record.answer->addOfficialLinks(lists->second.officialLinks);
    }
}

void TrueKnowledgeParser::parserDidEndDocument(foundation::XMLParser&) {
    // Has to come first, as the steps below copy pictures and links out of the records.
    giveRecordsTheirLists();
    if (textResult_) answer_->setAnswerString(decodedDirectAnswerText(*textResult_));

    std::vector<std::shared_ptr<Answer>> related;
    for (const ObjectRecord& record : relatedAnswerArray_) related.push_back(record.answer);
    // The first object stands for the main answer, so it gives its lists and leaves the related
    // ones: of three objects, two remain related.
    if (!related.empty()) {
        const Answer& first = *related.front();
        answer_->addImages(first.images());
        answer_->addWikiLinks(first.wikiLinks());
        answer_->addOfficialLinks(first.officialLinks());
        related.erase(related.begin());
    }
    answer_->addRelatedAnswers(related);
    // Each list the main answer still lacks is filled from the first remaining related answer. If
    // it has pictures but no links, only the links are taken, and the lender stays a related
    // answer.
    if (!related.empty()) {
        const Answer& next = *related.front();
        if (answer_->images().empty()) answer_->addImages(next.images());
        if (answer_->wikiLinks().empty()) answer_->addWikiLinks(next.wikiLinks());
        if (answer_->officialLinks().empty()) answer_->addOfficialLinks(next.officialLinks());
    }
    // An answer without its text would end the question without fallbacks.
    report(answered_ && textResult_ ? std::move(answer_) : nullptr);
}

void TrueKnowledgeParser::parserParseErrorOccurred(foundation::XMLParser&, const foundation::XMLParseError& error) {
    APP_LOG("TrueKnowledge Error Occured : %s", error.localizedDescription().c_str());
    report(nullptr);
}

void TrueKnowledgeParser::report(std::shared_ptr<Answer> answer) {
    // The mark is set before the delegate is called, so a second report, even one made from inside
    // that call, is dropped.
    if (reported_) return;
    reported_ = true;
    const std::shared_ptr<TrueKnowledgeParser> keepAlive = weak_from_this().lock();
    if (delegate_) delegate_->didParseResponseFromAPI(answer, Answer::directAnswerAPI);
}

}  // namespace quorva
