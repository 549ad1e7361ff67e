/*
 * Hands APIFactory one maker for each of two providers; a maker builds a fresh shared object when
 * it is run, so registering creates no provider.
 */
#include "app/answers/EncyclopediaAndChatProviders.h"

#include "app/answers/APIFactory.h"
#include "app/answers/WikipediaParser.h"
#include "app/answers/ZandrelBot.h"

namespace quorva {

void registerEncyclopediaAndChatProviders()
{
    APIFactory::registerProvider(APIFactory::Provider::WikipediaParser,
                                 [] { return std::make_shared<WikipediaParser>(); });
    APIFactory::registerProvider(APIFactory::Provider::ZandrelBot, [] { return std::make_shared<ZandrelBot>(); });
}

}  // namespace quorva
