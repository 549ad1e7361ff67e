/*
 * Asks the knowledge engine over the web and turns its XML reply into an Answer. While the reply
 * is parsed, pods are collected by title and position, along with pictures and Wikipedia links;
 * the end of the document puts the sections in order and builds the answer. That answer is then
 * held in answer_ until the image search has replied, and only then reported. Failures on the way
 * report an empty answer through the same report method, which lets one report through.
 */
#include "app/answers/QuestionParser.h"

#include "app/answers/Answer.h"
#include "app/answers/GoogleImageParser.h"
#include "app/answers/IQuestionParserDelegate.h"
#include "app/answers/Image.h"
#include "app/answers/WolframAlphaSubParser.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/foundation/XMLParser.h"

#include <algorithm>
#include <exception>

namespace quorva {

namespace {

// Both arguments go into the URL as they are, so the caller must have escaped them. An unknown
// position is sent as a default Location.
std::string knowledgeQueryPath(const std::string& input, const std::string& appId) {
    const bool pad = IDeviceCapabilities::current().isPad();
    const int width = pad ? 740 : 280;
    const Location location = AppController::shared().currentLocation().value_or(Location{});
    return foundation::formatString(
        "/v2/query?input=%s&appid=%s&sidebarlinks=true&format=image,minput,plaintext,html&width=%d&maxwidth=%d"
        "&infowidth=200&device=iPhone&latlong=%f,%f",
        input.c_str(), appId.c_str(), width, width, location.latitude, location.longitude);
}

// The summary mode speaks only the first two sections.
bool speaksSummaryOnly() {
    // Without a model the short form is used, the same as for setting 1.
    const std::shared_ptr<Model> model = AppController::currentModel();
    return !model || model->settings()->speakEntireResult() == 1;
}

std::string spokenAnswerText(const std::vector<std::string>& sections) {
    const std::size_t count = speaksSummaryOnly() ? std::min<std::size_t>(2, sections.size()) : sections.size();
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += sections[i] + " ";
    // These marks are dropped from the speech text altogether, while line breaks become blanks so
    // that the words on either side stay apart.
    for (const char* unspoken : {";", "\"", "'"}) text = foundation::replacingOccurrences(text, unspoken, "");
    return foundation::replacingOccurrences(text, "\n", " ");
}

// Arithmetic reads better with room around its operators.
std::string spacedInterpretation(const std::string& section) {
    std::string text = section;
    // "2+3" becomes "2 + 3". The inserted text holds no other symbol of the list, so one pass does
    // not disturb another.
    for (const char* symbol : {"+", "-", "*", "/", "%"}) {
        text = foundation::replacingOccurrences(text, symbol, std::string(" ") + symbol + " ");
    }
    return text;
}

}  // namespace

QuestionParser::QuestionParser() = default;

// The running request's callback holds a bare this, so it has to be cancelled before the object
// goes.
QuestionParser::~QuestionParser() { cancelAllOperations(); }

void QuestionParser::askQuestion(const std::string& question) {
    // Pictures of an earlier question must not reach this one: the collected ones are dropped and
    // a search still running is detached.
    googleImages_.clear();
    if (googleImageParser_) googleImageParser_->setDelegate(nullptr);

    // A typed plus is spelled out first, because blanks are turned into plus signs next and the
    // two could not be told apart afterwards: "2+3" becomes "2 plus 3", then "2+plus+3".
    questionString_ = foundation::replacingOccurrences(question, "+", " plus ");
    const std::string input =
        foundation::percentEscapeQueryValue(foundation::replacingOccurrences(questionString_, " ", "+"));
    APP_LOG("Question is %s", input.c_str());

    const std::shared_ptr<const foundation::DeploymentSettings> settings = foundation::DeploymentSettings::current();
    const std::optional<std::string> host = settings->host(foundation::DeploymentSettings::kKnowledgeEngine);
    const std::optional<std::string> appId =
        settings->value(foundation::DeploymentSettings::kKnowledgeEngine, foundation::DeploymentSettings::kAppId);
    // Stays empty unless both host and app id are configured; the request is started either way.
    std::optional<std::string> url;
    if (host && appId) {
        url = *host + knowledgeQueryPath(input, foundation::percentEscapeQueryValue(*appId));
        // The path is built again with an empty app id, so the logged request does not show it.
        APP_LOG("Wolfram API Request : %s", (*host + knowledgeQueryPath(input, "")).c_str());
    }
    wolframConnection_ = foundation::WebServiceRequest::start(
        url, [this](std::optional<foundation::Data> body) { connectionDidFinish(std::move(body)); });
}

void QuestionParser::cancelAllOperations() {
    // Cleared first, so that nothing is reported while the rest is being stopped. A second call,
    // such as the destructor's, finds the members already emptied and does little.
    delegate_ = nullptr;
    if (wolframConnection_) wolframConnection_->cancel();
    wolframConnection_.reset();
    parser_.stop();
    if (!googleImageParser_) return;
    googleImageParser_->cancelAllOperations();
    // The image search may be what is calling; it goes once the run loop is free.
    foundation::RunLoop::postToMain([search = std::move(googleImageParser_)] {});
}

void QuestionParser::indicateServerBusy() {
    APP_LOG("Wolfram Server Busy");
    report(nullptr);
}

void QuestionParser::connectionDidFinish(std::optional<foundation::Data> body) {
    // The report at the end of parsing may make the owner drop this object while parse is still
    // running on its member parser_.
    const std::shared_ptr<QuestionParser> keepAlive = weak_from_this().lock();
    wolframConnection_.reset();
    if (!body) {
        indicateServerBusy();
        return;
    }
    parser_.parse(std::move(*body), this);
}

void QuestionParser::parserDidStartElementNamespaceURIQualifiedNameAttributes(
    foundation::XMLParser&, const std::string& elementName, const std::string&, const std::string&,
    const foundation::Dictionary& attributes) {
    // Markup text belongs to the markup element alone.
    appendGatheredMarkupToCurrentPod();
    // Only the exact value "false" means no answer; a missing attribute counts as success. Without
    // success nothing further is collected, and parserDidEndDocument reports an empty answer.
    if (elementName == "queryresult") foundAnswer_ = attributes.get("success").stringOr() != "false";
    if (!foundAnswer_) return;

    if (elementName == "pod") {
        insidePod_ = true;
        currentPodTitle_ = attributes.get("title").stringOr();
        // The pod is entered with empty text to which later pieces are added. One dictionary leads
        // from position to title, the other from title to text, and numberedSectionTexts joins
        // them.
        infoDict_.set(*currentPodTitle_, "");
        // A pod without a position has no place in the answer.
        if (const std::string* position = attributes.get("position").string()) {
            positionDict_.set(*position, *currentPodTitle_);
        }
    }
    if (elementName == "sidebarlink" && attributes.get("source").stringOr() == "Wikipedia") {
        if (const std::string* url = attributes.get("url").string()) wikiArray_.push_back(*url);
    }
    if (elementName == "img" && insidePod_) {
        // The pod titled "Image" yields plain pictures. Pictures of other pods are made by
        // wolframInfoImage and carry their pod's title.
        const bool picturePod = currentPodTitle_ == "Image";
        std::shared_ptr<Image> image = picturePod ? std::make_shared<Image>() : Image::wolframInfoImage();
        image->setImageURL(attributes.get("src").stringOr());
        if (!picturePod) image->setWolframPodTitle(currentPodTitle_);
        imageArray_.push_back(std::move(image));
    }
    // Worked out anew at each start tag that gets this far, so opening another element inside the
    // markup stops the gathering.
    insideMarkUp_ = elementName == "markup" && insidePod_;
}

void QuestionParser::parserFoundCharacters(foundation::XMLParser&, const std::string& characters) {
    // The XML parser may deliver one run of text in several pieces, so they are joined here and
    // handled together at the next tag.
    if (insideMarkUp_) gatheredMarkup_ += characters;
}

void QuestionParser::parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser&,
                                                                 const std::string& elementName, const std::string&,
                                                                 const std::string&) {
    // Flushed before the element is looked at, so that gathered text goes in ahead of the ". "
    // added at the end of plaintext, and while its pod is still the current one.
    appendGatheredMarkupToCurrentPod();
    if (elementName == "plaintext") {
        appendToCurrentPod(". ");
    } else if (elementName == "pod") {
        insidePod_ = false;
    }
}

void QuestionParser::appendGatheredMarkupToCurrentPod() {
    if (gatheredMarkup_.empty()) return;
    const WolframAlphaSubParser section(gatheredMarkup_);
    gatheredMarkup_.clear();
    appendToCurrentPod(section.parserdString());
}

void QuestionParser::appendToCurrentPod(const std::string& text) {
    // Text met before the first pod has no section to go to and is dropped.
    if (!currentPodTitle_) return;
    infoDict_.set(*currentPodTitle_, infoDict_.get(*currentPodTitle_).stringOr() + text);
}

std::vector<std::string> QuestionParser::numberedSectionTexts() const {
    std::vector<std::pair<std::int32_t, std::string>> ordered;
    for (const auto& [position, title] : positionDict_) {
        // Positions are strings but must be ordered as numbers: as text "1000" would come before
        // "200". Equal numbers keep the dictionary's order.
        ordered.emplace_back(foundation::intValue(position), title.stringOr());
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (const auto& [position, title] : ordered) {
        const std::string text = infoDict_.get(title).stringOr();
        // Pods without text are left out, so the first entry returned is the first section that
        // says something.
        if (!text.empty()) texts.push_back(text);
    }
    return texts;
}

void QuestionParser::parserDidEndDocument(foundation::XMLParser&) {
    // An empty answer under knowledgeEngineAPI is what makes Question try its backup.
    if (!foundAnswer_) {
        report(nullptr);
        return;
    }
    try {
        // An exception is turned into an empty answer as well; otherwise the question would go on
        // waiting for a report.
        buildAnswer();
    } catch (const std::exception& exception) {
        APP_LOG("Exception : %s", exception.what());
        report(nullptr);
    }
}

void QuestionParser::buildAnswer() {
    const std::vector<std::string> sections = numberedSectionTexts();
    // A reply without any section text has nothing to say: an empty answer
    // would end the question without its fallbacks.
    if (sections.empty()) {
        report(nullptr);
        return;
    }
    answer_ = std::make_shared<Answer>(Answer::knowledgeEngineAPI);
    // The section with the lowest position serves as the reading of the question, and below also
    // as the search text for pictures.
    answer_->setInputInterpretation(spacedInterpretation(sections.front()));
    const std::string text = spokenAnswerText(sections);
    answer_->setAnswerString(text);
    APP_LOG("%s", text.c_str());
    answer_->addWikiLinks(wikiArray_);

    // The answer is not reported here. It waits in answer_ for didReceiveImage, so the delegate
    // has to be set before the search starts.
    googleImageParser_ = std::make_shared<GoogleImageParser>();
    googleImageParser_->setDelegate(this);
    googleImageParser_->fetchimage(sections.front());
}

void QuestionParser::parserParseErrorOccurred(foundation::XMLParser&, const foundation::XMLParseError& error) {
    APP_LOG("Error Occured : %s", error.localizedDescription().c_str());
    indicateServerBusy();
}

void QuestionParser::didReceiveImage(const std::optional<std::vector<std::string>>& imageAddresses) {
    const std::shared_ptr<QuestionParser> keepAlive = weak_from_this().lock();
    // A search that brought no list counts as an empty one, so the answer still goes out, just
    // without those pictures.
    for (const std::string& address : imageAddresses.value_or(std::vector<std::string>{})) {
        auto image = std::make_shared<Image>();
        image->setImageURL(address);
        googleImages_.push_back(std::move(image));
    }
    // Nothing is waiting, for instance because the report below has already moved answer_ away.
    if (!answer_) return;
    // The engine's own pictures come first, the searched ones after them.
    answer_->addImages(imageArray_);
    answer_->addImages(googleImages_);
    report(std::move(answer_));
}

void QuestionParser::report(std::shared_ptr<Answer> answer) {
    // Several paths can end one question, such as a parse error and an exception; only the first
    // gets through. The flag is set before the delegate is called, so a report made during that
    // call is dropped too.
    if (reported_) return;
    reported_ = true;
    const std::shared_ptr<QuestionParser> keepAlive = weak_from_this().lock();
    if (delegate_) delegate_->didParseResponseFromAPI(answer, Answer::knowledgeEngineAPI);
}

}  // namespace quorva
