#pragma once
// How an action context hands its device action to the conversation screen:
// one notification, posted with the context as its object, whose user info
// says which action ("SubscriptionType") and what it needs.

#include "Frameworks/foundation/Value.h"

#include <string>
#include <vector>

namespace quorva {

inline constexpr const char* kActionSubscriptionNotification = "ACTION_SUBSCRIPTION_NOTIFICATION";

// The values of "SubscriptionType".
enum class ActionSubscriptionType : int {
    PhoneCall = 0,
    TextMessage = 1,
    Mail = 2,
    Tweet = 3,
    StatusPost = 4,
    WebSearch = 5,
    EncyclopediaArticle = 6,
    VideoSearch = 7,
};

// A list of texts (numbers, addresses) as the user info carries it.
inline foundation::Array userInfoArray(const std::vector<std::string>& texts)
{
    return foundation::Array(texts.begin(), texts.end());
}

}  // namespace quorva
