/*
 * Looks up the subject of a question with the encyclopedia's opensearch request and builds an
 * answer from the hit's picture, title and description. The question is first cut down to a search
 * term; the reply is then parsed in one go inside connectionDidFinish, where the parser callbacks
 * fill answer_ as parseState_ directs. They use answer_ unchecked, so it must be set before the
 * parse starts. Blank and disambiguation texts are turned into no answer before the delegate hears
 * the result.
 */
#include "app/answers/WikipediaParser.h"

#include "app/answers/Answer.h"
#include "app/answers/IQuestionParserDelegate.h"
#include "app/answers/LookUpPhrase.h"
#include "app/answers/WikipediaImage.h"
#include "app/dialog/Constants.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/foundation/XMLParser.h"

namespace quorva {

namespace {

// The look-up phrase the question opens with, removed; at most one phrase.
std::string withoutLookUpPhrase(const std::string& question)
{
    // A question without a known opening phrase has no pattern and passes unchanged.
    const LookUpPhrase opening = LookUpPhrase::openingText(question);
    return opening.pattern ? opening.pattern->replacingMatches(question, "") : question;
}

std::string withoutLeadingArticle(std::string text)
{
    // The patterns run one after the other, so more than one article can go: "the a team" becomes
    // "a team", then "team". A space must follow the article, so "theatre" stays whole.
    for (const char* article : {"^ *the +", "^ *a +", "^ *an +"}) {
        if (const std::optional<foundation::Regex> pattern = Constants::regexForFormat(article))
            text = pattern->replacingMatches(text, "");
    }
    return text;
}

// Thumbnail addresses name their width ("/123px-"); every picture is asked
// for 150 pixels wide.
std::string pictureAddressAt150Pixels(const std::string& address)
{
    // "/320px-Cat.jpg" becomes "/150px-Cat.jpg"; an address without "px-" stays as it is.
    const std::optional<foundation::Regex> size = Constants::regexForFormat("[0-9]*px-");
    return size ? size->replacingMatches(address, "150px-") : address;
}

}  // namespace

WikipediaParser::~WikipediaParser()
{
    // The request's callback holds a bare this, so the request must not outlive the parser.
    cancelAllOperations();
}

std::string WikipediaParser::customQuery(const std::string& question) const
{
    // The phrase has to go before the article, since the article patterns match only at the start
    // of the text.
    return foundation::percentEscapeAllButUnreserved(withoutLeadingArticle(withoutLookUpPhrase(question)));
}

std::string WikipediaParser::applyFilters(const std::string& text) const
{
    // Matches parentheses with nothing but spaces between them; the spaces around them stay.
    const std::optional<foundation::Regex> emptyParentheses = foundation::Regex::compile("\\( *\\)");
    return emptyParentheses ? emptyParentheses->replacingMatches(text, "") : text;
}

void WikipediaParser::askQuestion(const std::string& question)
{
    // The search term arrives already escaped. One hit is asked for because the callbacks append,
    // and several descriptions would run together.
    const std::optional<std::string> url = foundation::DeploymentSettings::current()->serviceURL(
        foundation::DeploymentSettings::kEncyclopedia,
        "/w/api.php?action=opensearch&search=" + customQuery(question) + "&limit=1&namespace=0&format=xml");
    APP_LOG("Wikipedia API Request : %s", url.value_or("(no encyclopedia address configured)").c_str());
    std::optional<foundation::URLRequest> request = foundation::WebServiceRequest::getRequest(url);
    if (request)
        request->setValueForHTTPHeaderField("text/xml; charset=utf-8", "Content-Type");
    wikiConnection_ = foundation::WebServiceRequest::start(
        std::move(request), [this](std::optional<foundation::Data> body) { connectionDidFinish(std::move(body)); });
}

void WikipediaParser::cancelAllOperations()
{
    // Once this is cleared, a report still under way ends without a listener.
    delegate_ = nullptr;
    if (wikiConnection_)
        wikiConnection_->cancel();
    wikiConnection_.reset();
}

void WikipediaParser::connectionDidFinish(std::optional<foundation::Data> body)
{
    // The question may let go of this provider while it hears the report.
    const std::shared_ptr<WikipediaParser> keepAlive = weak_from_this().lock();
    // This runs inside the request's own callback, so the request is kept until the function ends.
    // The member is already empty, which leaves it free for a new question asked during the
    // report.
    const std::unique_ptr<foundation::WebServiceRequest> finished = std::move(wikiConnection_);
    if (!body) {
        report(nullptr);
        return;
    }
    answer_ = std::make_shared<Answer>(Answer::encyclopediaAPI);
    parseState_ = nothingToCollect;
    const auto parser = std::make_shared<foundation::XMLParser>(std::move(*body));
    parser->setDelegate(this);
    // A failed parse shows in this result and the error callback only logs, so the reply leads to
    // a single report.
    const bool parsed = parser->parse();
    parser->setDelegate(nullptr);
    report(parsed ? finishedAnswer() : nullptr);
}

std::shared_ptr<Answer> WikipediaParser::finishedAnswer()
{
    const std::shared_ptr<Answer> answer = std::move(answer_);
    const std::string text = answer->answerString().value_or(std::string());
    if (foundation::trimming(text, foundation::CharacterSet::WhitespaceAndNewlines).empty())
        return nullptr;
    // A text such as "Mercury may also refer to:" introduces a list of meanings and explains none,
    // so it counts as no answer.
    const std::optional<foundation::Regex> disambiguation = Constants::regexForFormat("may .*refer to:");
    if (disambiguation && disambiguation->firstMatch(text))
        return nullptr;
    answer->setAnswerString(applyFilters(text));
    return answer;
}

void WikipediaParser::report(const std::shared_ptr<Answer>& answer)
{
    answer_.reset();
    if (delegate_)
        delegate_->didParseResponseFromAPI(answer, Answer::encyclopediaAPI);
}

void WikipediaParser::parserDidStartElementNamespaceURIQualifiedNameAttributes(foundation::XMLParser&,
                                                                               const std::string& elementName,
                                                                               const std::string&, const std::string&,
                                                                               const foundation::Dictionary& attributes)
{
    // The picture comes from the source attribute alone. In the pictureRead state characters are
    // ignored, and an element without a source still adds a picture, with no address set.
    if (elementName == "Image") {
        parseState_ = pictureRead;
        auto picture = std::make_shared<WikipediaImage>();
        if (const std::string* source = attributes.get("source").string())
            picture->setImageURL(pictureAddressAt150Pixels(*source));
        answer_->addImage(picture);
    } else if (elementName == "Text") {
        parseState_ = insideText;
    } else if (elementName == "Description") {
        parseState_ = insideDescription;
    }
}

void WikipediaParser::parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser&,
                                                                   const std::string& elementName,
                                                                   const std::string&, const std::string&)
{
    // Otherwise the whitespace between elements would be added to the title or the description.
    if (elementName == "Text" || elementName == "Description")
        parseState_ = nothingToCollect;
}

void WikipediaParser::parserFoundCharacters(foundation::XMLParser&, const std::string& characters)
{
    // The reader may deliver one text in several pieces, so each is joined to what is already
    // there: "Par" and "is" give "Paris".
    if (parseState_ == insideText)
        answer_->setTitleStringWiki(answer_->titleStringWiki().value_or(std::string()) + characters);
    else if (parseState_ == insideDescription)
        answer_->setAnswerString(answer_->answerString().value_or(std::string()) + characters);
}

void WikipediaParser::parserParseErrorOccurred(foundation::XMLParser&, const foundation::XMLParseError& error)
{
    APP_LOG("Error Occured : %s", error.localizedDescription().c_str());
}

}  // namespace quorva
