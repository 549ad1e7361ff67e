#include "app/dialog/WikiPediaContext.h"

#include "app/dialog/SearchWordContext.h"
#include "Frameworks/foundation/DeploymentSettings.h"

namespace quorva {

namespace {

// The article pages of the English edition, on the encyclopedia's host.
const SearchActionContext::SearchService encyclopediaArticle{
    foundation::DeploymentSettings::kEncyclopedia, "/wiki/", "", SearchWordContext::kEncyclopedia,
    "What would you like to know?",                ActionSubscriptionType::EncyclopediaArticle,
};

}  // namespace

WikiPediaContext::WikiPediaContext() : SearchActionContext(encyclopediaArticle) {}

}  // namespace quorva
