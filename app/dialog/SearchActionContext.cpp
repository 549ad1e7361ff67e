#include "app/dialog/SearchActionContext.h"

#include "app/dialog/Model.h"
#include "app/dialog/SearchWordContext.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

void SearchActionContext::populateData(const std::string& instruction)
{
    if (foundation::trimming(instruction, foundation::CharacterSet::WhitespaceAndNewlines).empty())
        return;
    // The words go in untrimmed: the blank the keyword leaves in front stays
    // part of the query. Every delimiter is escaped, so "&" or "?" in the
    // words stay words.
    const std::string path = std::string(service_.pathBeforeWords) +
                             foundation::percentEscapeAllButUnreserved(instruction) + service_.pathAfterWords;
    searchAddress_ = foundation::DeploymentSettings::current()->serviceURL(service_.settingsName, path);
    if (!searchAddress_) {
        endUnconfigured();
        return;
    }
    takeSearchWords(instruction);
    handOver();
}

std::shared_ptr<Context> SearchActionContext::createNewSubContext()
{
    if (searchAddress_ || unusable_)
        return nullptr;
    auto askWords = std::make_shared<SearchWordContext>(service_.searchAPI);
    if (!askWords->baseURL()) {
        endUnconfigured();
        return nullptr;
    }
    askWords->initWithParentContext(shared_from_this());
    askWords->setMessage(service_.wordsQuestion);
    APP_LOG("ContentContext created");
    return askWords;
}

void SearchActionContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    const auto* answer = dynamic_cast<const SearchWordContext*>(subContext.get());
    if (!answer || !answer->searchURL())
        return;
    searchAddress_ = answer->searchURL();
    takeSearchWords(answer->searchstring().value_or(""));
    handOver();
}

void SearchActionContext::handOver()
{
    setStatus(1);
    if (!Model::currentModelIsOnline()) {
        setMessage("No internet connection");
        return;
    }
    setMessage("I hope you found what you were looking for.");
    foundation::Dictionary userInfo{
        {"SubscriptionType", static_cast<int>(service_.subscriptionType)},
        {"URL", *searchAddress_},
    };
    addToUserInfo(userInfo);
    foundation::NotificationCenter::defaultCenter().post(kActionSubscriptionNotification, this, std::move(userInfo));
}

void SearchActionContext::endUnconfigured()
{
    // Without a host in the services settings no address can be made: the
    // request ends plainly instead of asking for words it cannot use.
    APP_LOG("No address configured for the %s service", service_.settingsName);
    unusable_ = true;
    setStatus(1);
    setMessage("Sorry, this search is not available.");
}

}  // namespace quorva
