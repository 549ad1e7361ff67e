/*
 * Keeps one maker for the whole process and calls it for each page; the function-local static
 * exists from its first use, however early.
 */
#include "app/screens/IPadConversationPage.h"

namespace quorva {
namespace {

IPadConversationPage::Maker& installedMaker()
{
    static IPadConversationPage::Maker maker;
    return maker;
}

}  // namespace

void IPadConversationPage::installMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

std::shared_ptr<IPadConversationPage> IPadConversationPage::make()
{
    return installedMaker() ? installedMaker()() : nullptr;
}

}  // namespace quorva
