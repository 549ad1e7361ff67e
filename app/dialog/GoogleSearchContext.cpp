/*
 * Sets up the general search context for web search: one constant holds the setting, address part,
 * question and action type that the constructor hands to the base class.
 */
#include "app/dialog/GoogleSearchContext.h"

#include "app/dialog/SearchWordContext.h"
#include "Frameworks/foundation/DeploymentSettings.h"

namespace quorva {

namespace {

const SearchActionContext::SearchService webSearch{
    foundation::DeploymentSettings::kWebSearch, "/search?q=", "", SearchWordContext::kWebSearch,
    "What would you like to search?",           ActionSubscriptionType::WebSearch,
};

}  // namespace

GoogleSearchContext::GoogleSearchContext() : SearchActionContext(webSearch) {}

}  // namespace quorva
