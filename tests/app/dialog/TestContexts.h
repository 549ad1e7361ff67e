#pragma once
// Small contexts and a delegate that write what happens to them into one
// shared event list, so a test can check the order of a whole exchange.

#include "app/dialog/Context.h"
#include "app/dialog/ContextFactory.h"
#include "app/dialog/IContextHandlerDelegate.h"

#include <set>
#include <string>
#include <vector>

namespace quorva::test {

std::vector<std::string>& events();
std::string describeInput(const foundation::Value& input);

// A picked contact, as the screens hand one over.
struct PickedContact final : foundation::AnyObject {};

// Takes strings starting with "answer" and any date; anything else leaves it
// unresolved, unless it still has candidates to offer.
class AnswerFollowUp : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<AnswerFollowUp>("AnswerFollowUp", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    bool execute(const foundation::Value& input) override;
    void cancel() override;
    bool hasChanceToResolve() const override { return hasCandidates; }

    std::optional<std::string> answer;
    bool hasCandidates = false;
};

// A request that asks one AnswerFollowUp, then finishes with "Done with <answer>".
class AskingContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<AskingContext>("AskingContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    void populateData(const std::string& instruction) override;
    std::shared_ptr<Context> createNewSubContext() override;
    void setDataFields(const std::shared_ptr<Context>& subContext) override;
    void receivedConfirmation(bool confirmed) override;
    void cancel() override;
    std::optional<std::string> messageString() const override;

    std::optional<std::string> answer;
    std::optional<bool> confirmation;
};

// Makes the test contexts known by name, as the program's own are.
inline void registerTestContexts()
{
    ContextFactory::registerContextClass(AnswerFollowUp::contextClass());
    ContextFactory::registerContextClass(AskingContext::contextClass());
}

class RecordingDelegate : public IContextHandlerDelegate {
public:
    explicit RecordingDelegate(bool hearsOutOfContextQueries = true) : hearsOutOfContext_(hearsOutOfContextQueries) {}

    void didFindMainContext(const std::shared_ptr<Context>& context) override;
    void didFindContextRequiresInput(const std::shared_ptr<Context>& context, bool requiresInput) override;
    void didFinishAllContextsDisplayMessageSpeakOut(bool completed, const std::optional<std::string>& message,
                                                   bool speakOut) override;
    void didResolveInput(const std::string& input) override;
    void hasTextReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                         const std::optional<foundation::Data>& voiceData) override;
    void queryFoundOutOfContext(const foundation::Value& input) override;
    bool respondsToSelector(std::string_view selector) const override;

    std::shared_ptr<Context> mainContext;
    std::shared_ptr<Context> lastFollowUp;

private:
    bool hearsOutOfContext_;
};

}  // namespace quorva::test
