#pragma once
// The small replies the fake services give, written for local runs and tests:
// a few questions have answers, everything else gets each service's own way
// of saying it has none, so the app's fallbacks can be watched offline.

#include <string>

namespace quorva::fakeservices {

struct FakeReply {
    int status = 200;
    std::string contentType;
    std::string body;
};

// Knowledge engine: "input" is the question. Only the capital of France is
// known, in two sections whose pictures (with their words drawn in) the fakes
// serve at baseURL; anything else says success="false".
FakeReply knowledgeReply(const std::string& input, const std::string& baseURL);
// Web image search: one picture of the answer, served by the fakes at baseURL.
FakeReply imageSearchReply(const std::string& baseURL);
// Where the fakes serve a picture of text, at baseURL.
std::string captionPictureURL(const std::string& baseURL, const std::string& text);
// Direct-answer service: the capital of France again; else answered="false".
FakeReply directAnswerReply(const std::string& question);
// Encyclopedia: "Ada Lovelace" and "Paris" are articles, "Mercury" is a
// disambiguation page, and nothing else matches.
FakeReply encyclopediaReply(const std::string& search);
// Chat service: small talk; "error page" gets an HTML page and "say nothing"
// an empty reply. A request without a device key is refused.
FakeReply chatReply(const std::string& chat, bool hasDeviceKey);

}  // namespace quorva::fakeservices
