/*
 * Chooses the context that will handle an utterance and hands it over already initialised. Each
 * class listed in "Contexts.plist" scores the utterance, and the first one after sorting wins. A
 * winner from the query family only says that this is a question: the question type then picks the
 * actual class. Other winners get the utterance without their keyword. Errors on the way are
 * logged and end in a null context, so callers must check the result.
 */
#include "app/dialog/ContextFactory.h"

#include "app/dialog/AlarmContext.h"
#include "app/dialog/CallContext.h"
#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/Constants.h"
#include "app/dialog/ContentContext.h"
#include "app/dialog/DateContext.h"
#include "app/dialog/EmailContext.h"
#include "app/dialog/FacebookStatusContext.h"
#include "app/dialog/GoogleSearchContext.h"
#include "app/dialog/LanguageContext.h"
#include "app/dialog/MovieContext.h"
#include "app/dialog/MusicContext.h"
#include "app/dialog/PlacesContext.h"
#include "app/dialog/QueryContext.h"
#include "app/dialog/RecepientContext.h"
#include "app/dialog/ReminderContext.h"
#include "app/dialog/SearchWordContext.h"
#include "app/dialog/TextContext.h"
#include "app/dialog/TimeContext.h"
#include "app/dialog/TitleContext.h"
#include "app/dialog/TrackContext.h"
#include "app/dialog/TranslatorContext.h"
#include "app/dialog/TwitterContext.h"
#include "app/dialog/VideoContext.h"
#include "app/dialog/WikiPediaContext.h"
#include "app/dialog/WikiQueryContext.h"
#include "app/dialog/WolframContext.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace quorva {

namespace {

// Being local to the function, the classifier is constructed on first use, so it can be installed
// even during static initialisation.
ContextFactory::QuestionClassifier& installedQuestionClassifier()
{
    static ContextFactory::QuestionClassifier classifier;
    return classifier;
}

int questionTypeOf(const std::string& utterance)
{
    const ContextFactory::QuestionClassifier& classifier = installedQuestionClassifier();
    // Without a classifier each question has type 0, which leads to WolframContext.
    return classifier ? classifier(utterance) : 0;
}

std::vector<const ContextClass*>& registeredContextClasses()
{
    static std::vector<const ContextClass*> classes;
    return classes;
}

// Types 0 and 2 share one class. For an unlisted number the result is null, and the utterance gets
// no context.
const ContextClass* queryClassForQuestionType(int type)
{
    switch (type) {
    case 0:
    case 2:
        return &WolframContext::contextClass();
    case 1:
        return &WikiQueryContext::contextClass();
    case 3:
        return &PlacesContext::contextClass();
    case 4:
        return &MovieContext::contextClass();
    default:
        return nullptr;
    }
}

// Ties between equal scores go to the class collected first, and classes are
// collected in the order their entries stand in "Contexts.plist": the file's
// order is the tie-break, so the file lists the more specific actions first.
std::vector<ContextScore> scoresInFileOrder(const std::string& utterance)
{
    std::vector<ContextScore> scores;
    const std::optional<foundation::Dictionary> contexts = Constants::getPlistWithName("Contexts");
    // An exception from here on reaches determineMainContext, which logs it and returns null. One
    // entry with an unknown class name therefore stops the whole choice, not just that entry.
    if (!contexts)
        throw std::runtime_error("Contexts.plist is missing");
    for (const auto& [key, value] : *contexts) {
        const std::string className = value.stringOr();
        const ContextClass* cls = ContextFactory::contextClassNamed(className);
        if (!cls)
            throw std::runtime_error("no context class named '" + className + "'");
        ContextScore score = cls->keyWordToTrigger(utterance);
        // The score itself does not say whose it is, so the class is attached here;
        // determineMainContext needs it to create the winner.
        score.myClass = cls;
        scores.push_back(std::move(score));
    }
    if (scores.empty())
        throw std::runtime_error("Contexts.plist names no context");
    // The sort has to be stable: it keeps equal scores in file order, on which the tie-break
    // rests.
    std::stable_sort(scores.begin(), scores.end(), [](const ContextScore& a, const ContextScore& b) {
        return b.compare(a) == ContextScore::ComparisonResult::descending;
    });
    return scores;
}

// Takes the whole utterance, with no keyword removed, since the wording of a question is part of
// it.
std::shared_ptr<Context> makeQueryContext(const std::string& utterance)
{
    const int type = questionTypeOf(utterance);
    const ContextClass* cls = queryClassForQuestionType(type);
    if (!cls)
        return nullptr;
    // The cast is unchecked, so each class returned by queryClassForQuestionType must derive from
    // QueryContext.
    const auto context = std::static_pointer_cast<QueryContext>(cls->alloc());
    // The instruction goes in first, because populateData may create the question that receives
    // the type below. A context that has no question simply gets no type.
    context->initWithInstruction(utterance);
    if (context->question())
        context->question()->setQuestionType(type);
    return context;
}

}  // namespace

std::shared_ptr<Context> ContextFactory::determineMainContext(const std::string& utterance)
{
    try {
        const ContextScore best = scoresInFileOrder(utterance).front();
        // The winning class itself is not created here, even if it is a particular query class. If
        // WikiQueryContext wins but the question type is 3, a PlacesContext is made.
        if (best.myClass->isSubclassOfClass(QueryContext::contextClass()))
            return makeQueryContext(utterance);
        // Other actions need a keyword that was really heard. A class that comes first on its
        // default score alone ends here, and the utterance gets no context.
        if (!best.matchingKeyword)
            throw std::runtime_error(best.myClass->name() + " won without a keyword");
        // Every occurrence of the keyword is removed, whatever its case. With the keyword "call",
        // "Call Anna" becomes " Anna"; the blank stays.
        const std::string instruction = foundation::replacingOccurrences(utterance, *best.matchingKeyword, "",
                                                                       foundation::StringOptions::CaseInsensitive);
        std::shared_ptr<Context> context = best.myClass->alloc();
        // Done after alloc because initWithInstruction calls virtual hooks and may need
        // shared_from_this, which works only once a shared_ptr owns the context.
        context->initWithInstruction(instruction);
        return context;
    } catch (const std::exception& error) {
        APP_LOG("ContextFactory Exception : %s", error.what());
        return nullptr;
    }
}

// Replaces the classifier used for later utterances; an empty one brings back type 0 for all of
// them.
void ContextFactory::setQuestionClassifier(QuestionClassifier classifier)
{
    installedQuestionClassifier() = std::move(classifier);
}

// The comparison is exact, including case, so entries in "Contexts.plist" must spell the name as
// the class declares it. An unknown name gives null.
const ContextClass* ContextFactory::contextClassNamed(std::string_view name)
{
    // Built on the first call; each contextClass() creates its class object if that does not exist
    // yet.
    static const ContextClass* const known[] = {
        &QueryContext::contextClass(),        &WolframContext::contextClass(),
        &WikiQueryContext::contextClass(),    &PlacesContext::contextClass(),
        &MovieContext::contextClass(),        &AlarmContext::contextClass(),
        &ReminderContext::contextClass(),     &CallContext::contextClass(),
        &TextContext::contextClass(),         &EmailContext::contextClass(),
        &MusicContext::contextClass(),        &FacebookStatusContext::contextClass(),
        &TwitterContext::contextClass(),      &TranslatorContext::contextClass(),
        &GoogleSearchContext::contextClass(), &WikiPediaContext::contextClass(),
        &VideoContext::contextClass(),        &SearchWordContext::contextClass(),
        &ConfirmationContext::contextClass(), &ContentContext::contextClass(),
        &TitleContext::contextClass(),        &DateContext::contextClass(),
        &TimeContext::contextClass(),         &LanguageContext::contextClass(),
        &TrackContext::contextClass(),        &RecepientContext::contextClass(),
    };
    for (const ContextClass* cls : known) {
        if (cls->name() == name)
            return cls;
    }
    // Registered classes come after the built-in ones.
    for (const ContextClass* cls : registeredContextClasses()) {
        if (cls->name() == name)
            return cls;
    }
    return nullptr;
}

// A name that is already known is ignored without notice, so registering can add a class but not
// replace one, and doing it twice has no effect. Only the address is kept: cls must live as long
// as the program looks up classes, as the objects from ContextClass::of do.
void ContextFactory::registerContextClass(const ContextClass& cls)
{
    if (!contextClassNamed(cls.name()))
        registeredContextClasses().push_back(&cls);
}

}  // namespace quorva
