/*
 * Builds canned replies for question answering, image search, encyclopedia and chat services. Each
 * function matches the lowercased request against a few known phrases and falls back to a
 * well-formed default, so unknown input still gets an answer. The markup is joined from strings by
 * small helpers, which makes escaping the job of whichever function inserts a caller's text.
 * Picture links go through captionPictureURL, so the fakes' own address has to be passed in as
 * baseURL.
 */
#include "tools/fakeservices/FakeServiceReplies.h"

#include "Frameworks/foundation/HtmlEntities.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/StringUtils.h"


namespace quorva::fakeservices {

namespace {

constexpr const char* xmlType = "text/xml; charset=utf-8";
constexpr const char* textType = "text/plain; charset=utf-8";

// Both words may stand anywhere and in any case, so "What is the CAPITAL of France?" and "France:
// capital" both match. These are substring tests, so "capitals" counts too.
bool asksForCapitalOfFrance(const std::string& question)
{
    const std::string words = foundation::lowercased(question);
    return words.find("capital") != std::string::npos && words.find("france") != std::string::npos;
}

// The search is echoed escaped, so it cannot change the reply's markup.
std::string suggestion(const std::string& query, const std::string& item)
{
    // The item goes in as it is, so it has to be finished markup; an empty one leaves an empty
    // Section, which stands for no match.
    return "<?xml version=\"1.0\"?>\n"
           "<SearchSuggestion xmlns=\"http://opensearch.org/searchsuggest2\" version=\"2.0\">\n"
           "  <Query xml:space=\"preserve\">" + foundation::htmlEscape(query) + "</Query>\n"
           "  <Section>" + item + "</Section>\n"
           "</SearchSuggestion>\n";
}

// The arguments are inserted unescaped, so they must already be valid in XML text and in a
// double-quoted attribute. An empty picture leaves the Image element out altogether.
std::string article(const std::string& title, const std::string& description, const std::string& picture)
{
    std::string item = "<Item><Text xml:space=\"preserve\">" + title + "</Text>"
                       "<Description xml:space=\"preserve\">" + description + "</Description>";
    if (!picture.empty())
        item += "<Image source=\"" + picture + "\" width=\"50\" height=\"50\"/>";
    return item + "</Item>";
}

// One section as the service sends it: its picture and its words, and the
// same picture in the section's markup.
std::string knowledgeSection(const std::string& baseURL, const std::string& title, int position,
                             const std::string& words)
{
    // Two layers of escaping: captionPictureURL makes the words fit a query value, then htmlEscape
    // makes the whole address fit an attribute.
    const std::string picture = foundation::htmlEscape(captionPictureURL(baseURL, words));
    const std::string text = foundation::htmlEscape(words);
    // An XML parser does not decode entities inside CDATA. The escaped words reach the reader of
    // the inner HTML unchanged, and that reader decodes them.
    return " <pod title='" + title + "' position='" + std::to_string(position) + "'>\n"
           "  <subpod title=''>\n"
           "   <img src='" + picture + "' alt='" + text + "' title='" + text + "' />\n"
           "   <plaintext>" + text + "</plaintext>\n"
           "  </subpod>\n"
           "  <markup><![CDATA[<img src=\"" + picture + "\" alt=\"" + text + "\" />]]></markup>\n"
           " </pod>\n";
}

}  // namespace

std::string captionPictureURL(const std::string& baseURL, const std::string& text)
{
    // Escaping keeps spaces, "&" and the like inside the one text parameter, so "France | capital
    // city" arrives as a single value.
    return baseURL + "/pictures/caption.png?text=" + foundation::percentEscapeQueryValue(text);
}

FakeReply knowledgeReply(const std::string& input, const std::string& baseURL)
{
    // Not understanding the question is no HTTP error: the status is 200 and only the success
    // attribute says false.
    if (!asksForCapitalOfFrance(input))
        return {200, xmlType, "<?xml version='1.0' encoding='UTF-8'?>\n<queryresult success='false' error='false'/>\n"};
    // The numpods count has to match the sections added below. They are sent with position 200
    // before 100, so document order and position order differ.
    return {200, xmlType,
            "<?xml version='1.0' encoding='UTF-8'?>\n"
            "<queryresult success='true' error='false' numpods='2'>\n" +
                knowledgeSection(baseURL, "Result", 200, "Paris, Ile-de-France, France") +
                knowledgeSection(baseURL, "Input interpretation", 100, "France | capital city") +
                " <sidebarlinks count='1'>\n"
                "  <sidebarlink source='Wikipedia' url='http://encyclopedia.fake/wiki/Paris' />\n"
                " </sidebarlinks>\n"
                "</queryresult>\n"};
}

FakeReply imageSearchReply(const std::string& baseURL)
{
    const std::string picture = captionPictureURL(baseURL, "Paris");
    // The JSON is joined by hand, so baseURL must not contain quotes or backslashes. The full
    // picture and the thumbnail share one address.
    return {200, "application/json",
            "{\"responseData\": {\"results\": [{\"url\": \"" + picture + "\", \"tbUrl\": \"" + picture +
                "\"}]}, \"responseStatus\": 200}\n"};
}

FakeReply directAnswerReply(const std::string& question)
{
    // Uses the same test as knowledgeReply, so both services know the answer to the same
    // questions; here the answered attribute tells the outcome.
    if (!asksForCapitalOfFrance(question))
        return {200, xmlType,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<tk:response xmlns:tk=\"http://answers.fake/ns\" answered=\"false\"/>\n"};
    return {200, xmlType,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<tk:response xmlns:tk=\"http://answers.fake/ns\" answered=\"true\">\n"
            "  <tk:text_result>Paris is the capital of France.</tk:text_result>\n"
            "  <tk:structured_result><tk:result><tk:object>\n"
            "    <tk:id>[paris]</tk:id>\n"
            "    <tk:metadata parameter=\"wikipedia\">http://encyclopedia.fake/wiki/Paris</tk:metadata>\n"
            "  </tk:object></tk:result></tk:structured_result>\n"
            "</tk:response>\n"};
}

FakeReply encyclopediaReply(const std::string& search)
{
    // The whole term has to match, apart from case: "PARIS" finds the article, "paris france" does
    // not. The reply still echoes the search as it was typed.
    const std::string term = foundation::lowercased(search);
    if (term == "ada lovelace")
        return {200, xmlType,
                suggestion(search, article("Ada Lovelace",
                                           "Ada Lovelace ( ) was an English mathematician who wrote the first "
                                           "published program for a computing machine.",
                                           "http://upload.fake/thumb/ada.jpg/50px-ada.jpg"))};
    // No picture, so this covers a result without an Image element.
    if (term == "paris")
        return {200, xmlType,
                suggestion(search, article("Paris", "Paris is the capital and largest city of France.", ""))};
    if (term == "mercury")
        return {200, xmlType, suggestion(search, article("Mercury", "Mercury may refer to:", ""))};
    // An unknown term gives a valid reply with an empty Section, not an error.
    return {200, xmlType, suggestion(search, "")};
}

FakeReply chatReply(const std::string& chat, bool hasDeviceKey)
{
    // Checked before the words, so without a key even the special phrases below get the 400.
    if (!hasDeviceKey)
        return {400, textType, "A device key is needed.\n"};
    const std::string words = foundation::lowercased(chat);
    // The order of these tests decides when several phrases occur: "say nothing about the error
    // page" gets the HTML page. That page comes with status 200, so only its type and body show
    // that it is no chat line.
    if (words.find("error page") != std::string::npos)
        return {200, "text/html; charset=utf-8",
                "<HTML><head><title>Busy</title></head><body>The chat service is busy.</body></HTML>\n"};
    // A successful reply with an empty body, for callers that must cope with silence.
    if (words.find("say nothing") != std::string::npos)
        return {200, textType, ""};
    if (words.find("how are you") != std::string::npos)
        return {200, textType, "I am fine, thanks for asking."};
    return {200, textType, "I am only a stand-in chat service, but I am listening."};
}

}  // namespace quorva::fakeservices
