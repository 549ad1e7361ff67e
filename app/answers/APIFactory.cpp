/*
 * Keeps a map of provider makers and a separate movie maker, and turns a question into a provider
 * by choosing one and running it. Each lookup checks that the model is online, picks a maker, and
 * passes the result through providerWithHandler so the delegate is set before the caller sees it.
 * An unknown type, an absent maker or an unsuitable chat setting comes out as nullptr. A provider
 * has to be registered before the first lookup that needs it.
 */
#include "app/answers/APIFactory.h"

#include "app/answers/IDataProviderDelegate.h"
#include "app/answers/QuestionInterpreter.h"
#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"

#include <map>

namespace quorva {

namespace {

// The map is built on the first call, so registration works even from another file's static
// initialiser, whichever runs first.
std::map<APIFactory::Provider, APIFactory::ProviderMaker>& registeredProviderMakers()
{
    static std::map<APIFactory::Provider, APIFactory::ProviderMaker> makers;
    return makers;
}

APIFactory::MovieProviderMaker& registeredMovieProviderMaker()
{
    static APIFactory::MovieProviderMaker maker;
    return maker;
}

std::shared_ptr<IDataProviderDelegate> makeProvider(APIFactory::Provider provider)
{
    // Uses find rather than the index operator, which would insert an empty entry on a miss. A
    // maker registered as nullptr stays in the map as an empty function, and calling that would
    // throw, hence the second test.
    const auto found = registeredProviderMakers().find(provider);
    return found != registeredProviderMakers().end() && found->second ? found->second() : nullptr;
}

std::shared_ptr<IDataProviderDelegate> providerWithHandler(std::shared_ptr<IDataProviderDelegate> provider,
                                                   IQuestionParserDelegate* handler)
{
    // Null passes straight through, so callers can wrap a lookup without testing it first.
    if (provider)
        provider->setDelegate(handler);
    return provider;
}

bool chatServiceIsChosen()
{
    const std::shared_ptr<Model> model = AppController::currentModel();
    if (!model)
        return false;
    // Both ends count: 3 and 6 pass, 2 and 7 do not.
    const std::int64_t service = model->settings()->chatBotAPI();
    return service >= 3 && service <= 6;
}

std::shared_ptr<IDataProviderDelegate> primaryProviderForType(int type)
{
    switch (type) {
    case QuestionInterpreter::knowledgeQuestion:
        // The plist flag settles which service is asked. If that one has no maker the result is
        // nullptr; the other is not tried.
        return makeProvider(Constants::getPlistBooleanValueForKey("WolframVersion")
                                ? APIFactory::Provider::QuestionParser
                                : APIFactory::Provider::TrueKnowledgeParser);
    case QuestionInterpreter::encyclopediaQuestion:
        return makeProvider(APIFactory::Provider::WikipediaParser);
    case QuestionInterpreter::chatQuestion:
        return chatServiceIsChosen() ? makeProvider(APIFactory::Provider::ZandrelBot) : nullptr;
    case QuestionInterpreter::placeQuestion:
        return makeProvider(APIFactory::Provider::PlaceServiceHandler);
    case QuestionInterpreter::movieQuestion: {
        // The reference avoids copying the stored function. The location is read at this moment,
        // so each movie question gets the location current when it is asked.
        const APIFactory::MovieProviderMaker& maker = registeredMovieProviderMaker();
        return maker ? maker(AppController::shared().currentLocation()) : nullptr;
    }
    default:
        return nullptr;
    }
}

}  // namespace

void APIFactory::registerProvider(Provider provider, ProviderMaker maker)
{
    // Registering the same provider again replaces its earlier maker.
    registeredProviderMakers()[provider] = std::move(maker);
}

void APIFactory::registerMovieProvider(MovieProviderMaker maker)
{
    registeredMovieProviderMaker() = std::move(maker);
}

std::shared_ptr<IDataProviderDelegate> APIFactory::dataProviderWithResponseHandlerWithText(
    IQuestionParserDelegate* handler, const std::string& text)
{
    if (!Model::currentModelIsOnline())
        return nullptr;
    return providerWithHandler(primaryProviderForType(QuestionInterpreter().questionType(text)), handler);
}

std::shared_ptr<IDataProviderDelegate> APIFactory::dataProviderForWikipediaWithResponseHandlerWithText(
    IQuestionParserDelegate* handler, const std::string& text)
{
    // The text is examined only once the model is known to be online.
    if (!Model::currentModelIsOnline() || !QuestionInterpreter().wikipediaCompatible(text))
        return nullptr;
    return providerWithHandler(makeProvider(Provider::WikipediaParser), handler);
}

// Every text suits the chat service.
std::shared_ptr<IDataProviderDelegate> APIFactory::dataProviderForChatBotWithResponseHandlerWithText(
    IQuestionParserDelegate* handler, const std::string& /*text*/)
{
    if (!Model::currentModelIsOnline() || !chatServiceIsChosen())
        return nullptr;
    return providerWithHandler(makeProvider(Provider::ZandrelBot), handler);
}

std::shared_ptr<IDataProviderDelegate> APIFactory::dataProviderForDesperateAnswerWithResponseHandlerWithText(
    IQuestionParserDelegate* handler, const std::string& text)
{
    // Goes through the chat lookup so that its online and setting checks apply here too; the flag
    // is added only to a provider that was really made.
    std::shared_ptr<IDataProviderDelegate> provider = dataProviderForChatBotWithResponseHandlerWithText(handler, text);
    if (provider)
        provider->setDesperateAnswer(true);
    return provider;
}

}  // namespace quorva
