/*
 * Runs one step of a conversation and passes results between steps. A step with a parent hands
 * itself up from execute to the parent's subContextDidReceiveData; a step without one asks its
 * next question or completes. The parent takes the data over, then either announces another
 * question to its handler or completes the request. Parent and handler are weak links, so someone
 * else must own them, and a step whose handler is gone reports nothing.
 */
#include "app/dialog/Context.h"

#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/Constants.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/StringComparison.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace quorva {

Context::Context()
{
    setDefaults();
}

const ContextClass& Context::contextClass()
{
    return ContextClass::of<Context>("Context", nullptr);
}

std::vector<std::string> Context::keywordsLongestFirst(const std::string& className)
{
    std::vector<std::string> keywords;
    // A missing file yields no keywords rather than an error, and entries that are not strings are
    // skipped.
    if (const std::optional<foundation::Dictionary> plist = Constants::getPlistWithName(className)) {
        for (const auto& [key, value] : *plist) {
            if (const std::string* keyword = value.string())
                keywords.push_back(*keyword);
        }
    }
    // With the keywords "text" (4) and "text message" (12), the longer one is tried first. "text
    // message Anna" then matches "text message", and no stray "message" is left when the keyword
    // is removed.
    std::stable_sort(keywords.begin(), keywords.end(), [](const std::string& a, const std::string& b) {
        return foundation::utf16Length(a) > foundation::utf16Length(b);
    });
    return keywords;
}

ContextScore Context::keyWordToTrigger(const ContextClass& self, const std::string& utterance)
{
    std::optional<std::string> matchingKeyword;
    try {
        for (const std::string& keyword : keywordsLongestFirst(self.name())) {
            // The first hit ends the search, which is why the order of the list matters.
            if (containsString(utterance, keyword)) {
                matchingKeyword = keyword;
                break;
            }
        }
    } catch (const std::exception& error) {
        APP_LOG("Context Trigger find Exception : %s", error.what());
        matchingKeyword.reset();
    }

    // With a default score of 0, a heard keyword gives 10 and none gives 0. A failed search scores
    // like one that found nothing.
    ContextScore score;
    score.score = self.defaultScore();
    // A class the device cannot serve keeps -1 even when its keyword is heard.
    if (score.score != -1 && matchingKeyword) {
        score.score = 10;
        score.matchingKeyword = matchingKeyword;
    }
    return score;
}

void Context::initWithParentContext(const std::shared_ptr<Context>& parent)
{
    // setDefaults clears the parent, so the parent has to be set after it.
    setDefaults();
    setParentContext(parent);
}

// Clears status and parent before the subclass reads the instruction, so that populateData can set
// the status itself. A parent set before this call is lost.
void Context::initWithInstruction(const std::string& instruction)
{
    trackInit(instruction);
    setDefaults();
    populateData(instruction);
}

void Context::setDefaults()
{
    setStatus(0);
    parentContext_.reset();
}

void Context::populateData(const std::string& instruction)
{
    (void)instruction;
}

bool Context::execute(const foundation::Value& input)
{
    trackExecuteStart(input);
    // The parent's verdict is returned as it is: false means that the parent refused the answer.
    // If the parent no longer exists, the step goes on below as if it were a request of its own.
    if (const std::shared_ptr<Context> parent = parentContext())
        return parent->subContextDidReceiveData(shared_from_this());

    // A request asks for what it still lacks before it acts. It completes only when
    // createNewSubContext has no further question and no separate answer is awaited.
    if (std::shared_ptr<Context> subContext = createNewSubContext()) {
        if (const std::shared_ptr<ContextHandler> handler = contextHandler())
            handler->didFindNewContext(subContext);
    } else if (!shouldWaitForAnswer()) {
        completeAction();
    }
    return true;
}

std::shared_ptr<Context> Context::createNewSubContext()
{
    return nullptr;
}

void Context::setDataFields(const std::shared_ptr<Context>& subContext)
{
    (void)subContext;
}

bool Context::subContextDidReceiveData(const std::shared_ptr<Context>& subContext)
{
    // Status 0 means unresolved. Such an answer is accepted only if the follow-up says it can
    // still be resolved; otherwise nothing in this request changes.
    if (subContext->status() == 0 && !subContext->hasChanceToResolve())
        return false;

    // A confirmation skips setDataFields and asks no further question: the hook gets the yes or
    // no, this request becomes resolved, and control goes on to completion.
    if (const auto* confirmation = dynamic_cast<const ConfirmationContext*>(subContext.get())) {
        receivedConfirmation(confirmation->confirmed());
        setStatus(1);
    } else {
        // The data must be stored before the next question is sought, since createNewSubContext
        // decides by what is still lacking.
        setDataFields(subContext);
        if (std::shared_ptr<Context> next = createNewSubContext()) {
            if (const std::shared_ptr<ContextHandler> handler = contextHandler())
                handler->didFindNewContext(next);
            return true;
        }
    }
    // A request still waiting for its own answer (a translation, a calendar
    // write) completes when that answer arrives, not now.
    if (!shouldWaitForAnswer())
        completeAction();
    return true;
}

void Context::receivedConfirmation(bool confirmed)
{
    (void)confirmed;
}

void Context::inputResolvedToString(const std::string& text)
{
    // Climbs from parent to parent until a context with a handler is found, so a follow-up without
    // its own handler still reports. If there is none, the text is dropped.
    if (const std::shared_ptr<ContextHandler> handler = contextHandler())
        handler->didResolveInputToString(text);
    else if (const std::shared_ptr<Context> parent = parentContext())
        parent->inputResolvedToString(text);
}

std::optional<std::string> Context::spokenLanguage() const
{
    // The nearest language wins. When neither this context nor one above it sets a language, the
    // result is empty.
    if (std::optional<std::string> own = language())
        return own;
    const std::shared_ptr<Context> parent = parentContext();
    return parent ? parent->spokenLanguage() : std::nullopt;
}

void Context::cancel()
{
    APP_LOG("Cancel in context");
}

void Context::trackInit(const std::string& instruction)
{
    (void)instruction;
}

void Context::trackExecuteStart(const foundation::Value& input)
{
    (void)input;
}

void Context::completeAction()
{
    // messageString is virtual, so a subclass can build its closing words at this moment instead
    // of storing them beforehand.
    if (const std::shared_ptr<ContextHandler> handler = contextHandler())
        handler->actionCompletedDisplayMessageShouldSpeak(true, messageString(), shouldSpeakOutConfirmation());
}

}  // namespace quorva
