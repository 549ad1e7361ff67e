/*
 * Fixes the service's address up to the search words at construction, and execute appends the
 * escaped reply. A context without a base address cannot resolve, so SearchActionContext checks
 * baseURL before asking.
 */
#include "app/dialog/SearchWordContext.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/PercentEscape.h"

namespace quorva {

namespace {

struct SearchPrefix {
    const char* service;
    const char* path;
};

// Each path ends exactly where the words belong, so "red & blue" can follow directly as
// "red%20%26%20blue".
std::optional<SearchPrefix> prefixOfSearchAPI(int searchAPI)
{
    switch (searchAPI) {
    case SearchWordContext::kWebSearch:
        return SearchPrefix{foundation::DeploymentSettings::kWebSearch, "/search?q="};
    case SearchWordContext::kVideoFeed:
        return SearchPrefix{foundation::DeploymentSettings::kVideoFeed, "/feeds/api/videos?max-results=1&alt=json&q="};
    case SearchWordContext::kEncyclopedia:
        return SearchPrefix{foundation::DeploymentSettings::kEncyclopedia, "/wiki/"};
    default:
        return std::nullopt;
    }
}

}  // namespace

SearchWordContext::SearchWordContext(int searchAPI)
{
    if (const std::optional<SearchPrefix> prefix = prefixOfSearchAPI(searchAPI))
        baseURL_ = foundation::DeploymentSettings::current()->serviceURL(prefix->service, prefix->path);
}

bool SearchWordContext::execute(const foundation::Value& input)
{
    const std::string* reply = input.string();
    // Only an exact "no" declines; "no thanks" is searched for. A declined reply leaves searchURL
    // unset, which SearchActionContext::setDataFields takes as no answer.
    if (reply && !reply->empty() && *reply != "no" && baseURL_) {
        // Every delimiter is escaped, so "&" or "?" in the words stay words.
        searchURL_ = *baseURL_ + foundation::percentEscapeAllButUnreserved(*reply);
        // Kept unescaped, for use as words rather than as an address.
        searchstring_ = *reply;
        setStatus(1);
    }
    return Context::execute(input);
}

}  // namespace quorva
