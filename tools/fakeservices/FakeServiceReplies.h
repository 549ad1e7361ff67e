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
// known; anything else says success="false".
FakeReply knowledgeReply(const std::string& input);
// Web image search: one picture, served by the fakes themselves at baseURL.
FakeReply imageSearchReply(const std::string& baseURL);
// Direct-answer service: the capital of France again; else answered="false".
FakeReply directAnswerReply(const std::string& question);
// Encyclopedia: "Ada Lovelace" and "Paris" are articles, "Mercury" is a
// disambiguation page, and nothing else matches.
FakeReply encyclopediaReply(const std::string& search);
// Chat service: small talk; "error page" gets an HTML page and "say nothing"
// an empty reply. A request without a device key is refused.
FakeReply chatReply(const std::string& chat, bool hasDeviceKey);
// The one picture: a 1 by 1 GIF.
FakeReply pictureReply();

}  // namespace quorva::fakeservices
