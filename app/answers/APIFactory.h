#pragma once
// Chooses the provider for a question: the primary one by the question's
// type, the encyclopedia as backup, and the app's own chat service as the
// desperate answer held in reserve. Every provider comes back with the
// response handler already set as its delegate, or nullptr when none fits
// (always while the device is offline).
//
// The providers themselves register how they are made; a provider that is
// not registered is not available.

#include "app/host/AppController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorva {

class IDataProviderDelegate;
class IQuestionParserDelegate;

class APIFactory {
public:
    enum class Provider {
        QuestionParser,       // knowledge engine
        TrueKnowledgeParser,  // direct-answer service
        WikipediaParser,      // encyclopedia
        ZandrelBot,           // the app's own chat service
        PlaceServiceHandler,  // place search
    };
    using ProviderMaker = std::function<std::shared_ptr<IDataProviderDelegate>()>;
    // The movie provider is made for the device's newest location fix.
    using MovieProviderMaker =
        std::function<std::shared_ptr<IDataProviderDelegate>(const std::optional<Location>& location)>;

    // nullptr removes the maker.
    static void registerProvider(Provider provider, ProviderMaker maker);
    static void registerMovieProvider(MovieProviderMaker maker);

    static std::shared_ptr<IDataProviderDelegate> dataProviderWithResponseHandlerWithText(
        IQuestionParserDelegate* handler, const std::string& text);
    // Only when online and the text suits the encyclopedia.
    static std::shared_ptr<IDataProviderDelegate> dataProviderForWikipediaWithResponseHandlerWithText(
        IQuestionParserDelegate* handler, const std::string& text);
    // Only when online and the chat setting names a chat service (3 to 6).
    static std::shared_ptr<IDataProviderDelegate> dataProviderForChatBotWithResponseHandlerWithText(
        IQuestionParserDelegate* handler, const std::string& text);
    // The same chat provider, flagged to report as the desperate answer.
    static std::shared_ptr<IDataProviderDelegate> dataProviderForDesperateAnswerWithResponseHandlerWithText(
        IQuestionParserDelegate* handler, const std::string& text);
};

}  // namespace quorva
