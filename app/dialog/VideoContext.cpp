#include "app/dialog/VideoContext.h"

#include "app/dialog/SearchWordContext.h"
#include "Frameworks/foundation/DeploymentSettings.h"

namespace quorva {

namespace {

// One result is enough: the screen only checks the feed answers before it
// opens the site's own results page.
const SearchActionContext::SearchService videoFeed{
    foundation::DeploymentSettings::kVideoFeed,
    "/feeds/api/videos?q=",
    "&max-results=1&alt=json",
    SearchWordContext::kVideoFeed,
    "What would you like to see?",
    ActionSubscriptionType::VideoSearch,
};

}  // namespace

VideoContext::VideoContext() : SearchActionContext(videoFeed) {}

void VideoContext::addToUserInfo(foundation::Dictionary& userInfo) const
{
    if (searchString_)
        userInfo.set("searchstring", *searchString_);
}

}  // namespace quorva
