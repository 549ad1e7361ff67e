#include "app/dialog/ContextHandler.h"

#include "app/dialog/Context.h"
#include "app/dialog/ContextFactory.h"
#include "app/dialog/IContextHandlerDelegate.h"
#include "app/dialog/StringComparison.h"
#include "Frameworks/foundation/Log.h"

#include <exception>

namespace quorva {

ContextHandler::ContextHandler() : contextStack_(std::make_shared<ActionStack>()) {}

void ContextHandler::provideInput(const foundation::Value& input)
{
    if (contextStack_->count() == 0) {
        startNewRequest(input);
        return;
    }

    // Only words can cancel: a picked date, contact or song always goes to
    // the follow-up that asked for it.
    if (const std::string* text = input.string(); text && commandToCancelAction(*text)) {
        actionCompletedDisplayMessageShouldSpeak(false, "Action cancelled.", true);
        return;
    }

    // A request that waits alone for its answer (a question on the web) has
    // no follow-up to feed: running it again would repeat the old question
    // and lose the new words, so words give way to a new request. A picked
    // date, contact or song holds no words to start one: the waiting request
    // takes it and runs again. It stays on the stack meanwhile, so it can
    // still be cancelled and its answer still ends the request for the screen.
    const bool waitsAlone = mainContextWaitsAlone();
    if (waitsAlone && input.string()) {
        removeAllContexts();
        startNewRequest(input);
        return;
    }

    const std::shared_ptr<Context> context = waitsAlone ? contextStack_->topElement() : contextStack_->pop();
    if (!context->execute(input)) {
        removeAllContexts();
        if (delegate_ && delegate_->respondsToSelector("queryFoundOutOfContext:"))
            delegate_->queryFoundOutOfContext(input);
        provideInput(input);
    }
}

void ContextHandler::startNewRequest(const foundation::Value& input)
{
    // Only words can start a request; an object with nothing to answer is dropped.
    const std::string* utterance = input.string();
    if (!utterance)
        return;
    const std::shared_ptr<Context> context = ContextFactory::determineMainContext(*utterance);
    if (!context)
        return;
    context->setContextHandler(shared_from_this());
    contextStack_->push(context);
    if (delegate_)
        delegate_->didFindMainContext(context);
    context->execute(input);
}

bool ContextHandler::mainContextWaitsAlone() const
{
    return contextStack_->count() == 1 && contextStack_->topElement()->shouldWaitForAnswer();
}

bool ContextHandler::commandToCancelAction(const std::string& text)
{
    for (const char* word : {"cancel", "stop", "quit"}) {
        if (containsString(text, word))
            return true;
    }
    return false;
}

void ContextHandler::removeAllContexts()
{
    contextStack_->clear(&Context::cancel);
}

void ContextHandler::actionCompletedDisplayMessageShouldSpeak(bool completed, const std::optional<std::string>& message,
                                                             bool speak)
{
    removeAllContexts();
    if (delegate_)
        delegate_->didFinishAllContextsDisplayMessageSpeakOut(completed, message, speak);
}

std::shared_ptr<Context> ContextHandler::currentSubContext() const
{
    return contextStack_->count() >= 2 ? contextStack_->topElement() : nullptr;
}

void ContextHandler::didFindNewContext(const std::shared_ptr<Context>& context)
{
    try {
        contextStack_->push(context);
        if (delegate_ && context)
            delegate_->didFindContextRequiresInput(context, context->requiresInput());
    } catch (const std::exception& error) {
        APP_LOG("Context Handler : didFindNewContext Exception  : %s", error.what());
    }
}

void ContextHandler::textReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                                  const std::optional<foundation::Data>& voiceData)
{
    if (delegate_)
        delegate_->hasTextReadyToBeSpokenVoiceData(text, voiceData);
}

void ContextHandler::didResolveInputToString(const std::string& text)
{
    if (delegate_)
        delegate_->didResolveInput(text);
}

}  // namespace quorva
