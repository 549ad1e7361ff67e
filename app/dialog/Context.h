#pragma once
// One step of a conversation: a request (call someone, answer a question) or
// one follow-up question of a request. Subclasses fill the hooks; the base
// class routes a follow-up's answer to its parent and reports to the handler.

#include "app/dialog/ContextClass.h"
#include "app/dialog/ContextScore.h"
#include "app/dialog/ViewControllerChoice.h"
#include "Frameworks/foundation/Value.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class ContextHandler;

class Context : public foundation::AnyObject, public std::enable_shared_from_this<Context> {
public:
    Context();
    ~Context() override = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static const ContextClass& contextClass();
    virtual const ContextClass& myClass() const { return contextClass(); }
    static int defaultScore() { return 0; }
    // Scores the utterance against the keywords in "<ClassName>.plist".
    static ContextScore keyWordToTrigger(const ContextClass& self, const std::string& utterance);

    // Follow-ups are usually made plainly and given their parent afterwards;
    // this sets both at once.
    void initWithParentContext(const std::shared_ptr<Context>& parent);
    // Two-phase on purpose: populateData must reach the subclass, which a
    // constructor cannot do. Call on a context already owned by a shared_ptr.
    virtual void initWithInstruction(const std::string& instruction);
    void setDefaults();

    virtual void populateData(const std::string& instruction);
    // True when the input was used, false when it does not belong here.
    virtual bool execute(const foundation::Value& input);
    virtual std::shared_ptr<Context> createNewSubContext();
    virtual void setDataFields(const std::shared_ptr<Context>& subContext);
    virtual bool subContextDidReceiveData(const std::shared_ptr<Context>& subContext);
    virtual void receivedConfirmation(bool confirmed);
    void inputResolvedToString(const std::string& text);
    virtual void cancel();
    virtual void trackInit(const std::string& instruction);
    virtual void trackExecuteStart(const foundation::Value& input);

    virtual bool requiresInput() const { return true; }
    virtual bool shouldSpeakOutConfirmation() const { return true; }
    virtual bool hasChanceToResolve() const { return false; }
    virtual bool shouldWaitForAnswer() const { return false; }
    virtual std::string displayStringForiPad() const { return {}; }
    virtual std::optional<std::string> language() const { return std::nullopt; }
    // The language a final message is spoken in: this context's, else that of
    // the context it follows up (a text asked for by a translation is
    // spoken in the translation's language).
    std::optional<std::string> spokenLanguage() const;
    // The view of this context's row.
    virtual ViewControllerChoice viewControler() const { return ViewControllerChoice::genericActions(); }
    virtual std::optional<std::string> messageString() const { return message_; }

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    std::shared_ptr<Context> parentContext() const { return parentContext_.lock(); }
    void setParentContext(const std::shared_ptr<Context>& parent) { parentContext_ = parent; }
    std::shared_ptr<ContextHandler> contextHandler() const { return contextHandler_.lock(); }
    void setContextHandler(const std::shared_ptr<ContextHandler>& handler) { contextHandler_ = handler; }
    int status() const { return status_.load(); }
    void setStatus(int status) { status_.store(status); }

protected:
    // The values of "<className>.plist", longest first, so the keyword found
    // (and later removed) is the most specific one; equal lengths keep file order.
    static std::vector<std::string> keywordsLongestFirst(const std::string& className);
    // Ends the request through the handler with this context's own message.
    void completeAction();

private:
    std::optional<std::string> message_;
    std::weak_ptr<Context> parentContext_;
    std::weak_ptr<ContextHandler> contextHandler_;
    std::atomic<int> status_{0};
};

}  // namespace quorva
