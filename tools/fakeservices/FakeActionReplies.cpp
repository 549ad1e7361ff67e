#include "tools/fakeservices/FakeActionReplies.h"

#include "Frameworks/foundation/HtmlEntities.h"
#include "Frameworks/foundation/Json.h"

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

FakeReply videoFeedReply(const std::string& query, const std::string& baseURL)
{
    using foundation::Array;
    using foundation::Dictionary;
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
    if (authorization != std::string("Bearer ") + kFakeAccessToken) {
        return json(400, foundation::Dictionary{{"error", foundation::Dictionary{{"type", "OAuthException"},
                                                                                 {"code", 190},
                                                                                 {"message", "Session has expired"}}}});
    }
    return json(200, foundation::Dictionary{{"id", "1000_" + std::to_string(message.size())}});
}

}  // namespace quorva::fakeservices
