#pragma once
// The fake replies of the services the device actions reach: the web search,
// encyclopedia, video and store pages the app opens, the video feed query, the social
// network's login dialog and wall posts, and the translation service.

#include "tools/fakeservices/FakeServiceReplies.h"

#include <string>

namespace quorva::fakeservices {

// The token the fake login dialog hands out; the fake wall takes no other.
inline constexpr const char* kFakeAccessToken = "fake-access-token-0001";

// A small results page that names the search.
FakeReply webSearchPage(const std::string& query);
// A small article page with the title.
FakeReply articlePage(const std::string& title);
// A feed with one video, served by the fakes themselves at baseURL.
FakeReply videoFeedReply(const std::string& query, const std::string& baseURL);
// The video site's search page that the video action opens.
FakeReply videoResultsPage(const std::string& query);
// The app's store page, which shared mails and posts link to.
FakeReply storePage();
// The login dialog: the fake token for an hour, or the user's refusal.
FakeReply loginReply(bool approved);
// A wall post: accepted with the fake token in the "Authorization" header,
// refused as an expired session otherwise.
FakeReply wallPostReply(const std::string& authorization, const std::string& message);
// Translation: a few English phrases into French, German or Spanish; others
// get an empty list of translations. A request without a key is refused.
FakeReply translationReply(const std::string& text, const std::string& target, bool hasKey);

}  // namespace quorva::fakeservices
