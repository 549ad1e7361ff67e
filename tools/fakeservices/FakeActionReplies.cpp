/*
 * Builds canned HTTP replies, each a status, a content type and a body, without any network or
 * stored state. A reply depends on its arguments alone, so equal requests get equal answers. Pages
 * are small HTML documents, and data replies are JSON. The token a granted login gives out is the
 * one a wall post must present, which ties those two calls together.
 */
#include "tools/fakeservices/FakeActionReplies.h"

#include "Frameworks/foundation/HtmlEntities.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/StringUtils.h"

#include <map>

namespace quorva::fakeservices {

namespace {

constexpr const char* htmlType = "text/html; charset=utf-8";
constexpr const char* jsonType = "application/json; charset=utf-8";

// Words are echoed escaped, so they cannot change the page's markup.
FakeReply page(const std::string& heading, const std::string& words)
{
    return {200, htmlType,
            "<!DOCTYPE html>\n<html><body><h1>" + heading + foundation::htmlEscape(words) + "</h1></body></html>\n"};
}

FakeReply json(int status, const foundation::Value& value)
{
    return {status, jsonType, foundation::jsonWrite(value)};
}

}  // namespace

FakeReply webSearchPage(const std::string& query)
{
    return page("Results for ", query);
}

FakeReply articlePage(const std::string& title)
{
    return page("", title);
}

FakeReply videoResultsPage(const std::string& query)
{
    return page("Videos of ", query);
}

FakeReply storePage()
{
    return page("", "Quorva");
}

FakeReply videoFeedReply(const std::string& query, const std::string& baseURL)
{
    using foundation::Array;
    using foundation::Dictionary;
    // baseURL is joined as it stands, so a slash at its end would be doubled.
    const Dictionary content{{"url", baseURL + "/videos/1"}};
    const Dictionary entry{{"title", Dictionary{{"$t", query}}}, {"media$group", Dictionary{{"media$content", Array{content}}}}};
    return json(200, Dictionary{{"feed", Dictionary{{"entry", Array{entry}}}}});
}

FakeReply loginReply(bool approved)
{
    if (!approved)
        return json(403, foundation::Dictionary{{"error", "access_denied"}});
    return json(200, foundation::Dictionary{{"access_token", kFakeAccessToken}, {"expires_in", 3600}});
}

FakeReply wallPostReply(const std::string& authorization, const std::string& message)
{
    // The header must match whole, scheme word and single space included; the bare token gets the
    // expired session too.
    if (authorization != std::string("Bearer ") + kFakeAccessToken) {
        return json(400, foundation::Dictionary{{"error", foundation::Dictionary{{"type", "OAuthException"},
                                                                                 {"code", 190},
                                                                                 {"message", "Session has expired"}}}});
    }
    // The id ends in the message's length in bytes: "hello" gives 1000_5, an empty message 1000_0.
    return json(200, foundation::Dictionary{{"id", "1000_" + std::to_string(message.size())}});
}

FakeReply translationReply(const std::string& text, const std::string& target, bool hasKey)
{
    if (!hasKey)
        return {403, jsonType, R"({"error":{"code":403,"message":"A key is needed."}})"};
    // The service escapes its output as HTML; the app decodes it.
    const std::map<std::pair<std::string, std::string>, std::string> known = {
        {{"good night", "fr"}, "bonne nuit"},
        {{"hello", "fr"}, "bonjour"},
        {{"i am here", "fr"}, "je suis là"},
        {{"i love you", "fr"}, "je t&#39;aime"},
        {{"good night", "de"}, "gute Nacht"},
        {{"thank you", "es"}, "gracias"},
    };
    // The text is lowercased first, so "Good Night" matches, but the target is compared as given:
    // "FR" finds nothing.
    const auto found = known.find({foundation::lowercased(text), target});
    if (found == known.end())
        return {200, jsonType, R"({"data":{"translations":[]}})"};
    // The body is joined by hand with no JSON escaping, so the texts in the table must hold no
    // double quotes or backslashes.
    return {200, jsonType, R"({"data":{"translations":[{"translatedText":")" + found->second + R"("}]}})"};
}

}  // namespace quorva::fakeservices
