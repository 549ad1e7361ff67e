/*
 * Splits a request into a text and a language code, asks for whichever is missing and runs a
 * Translator once both are there. populateData fills the fields from the words and setDataFields
 * from the answers, while createNewSubContext looks at them to ask or to start. The reply comes
 * back through the two TranslatorDelegate methods, which meet in finishWith, where the status and
 * output are set and the handler is told. The service needs langaugeCode_, whereas languageStr_ is
 * the name used for display.
 */
#include "app/dialog/TranslatorContext.h"

#include "app/dialog/Constants.h"
#include "app/dialog/ContentContext.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/LanguageContext.h"
#include "app/dialog/StringComparison.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

#include <algorithm>
#include <exception>

namespace quorva {

namespace {

// The markers that put the language after the text, in the order tried.
constexpr const char* kLanguageMarkers[] = {" into ", " to ", " in "};

bool isLanguageMarkerKeyword(const std::string& keyword)
{
    // These keywords carry a leading blank but no trailing one; keywordMatches adds it before the
    // language name.
    return keyword == " to" || keyword == " into" || keyword == " in";
}

std::vector<std::string> languageNamesLongestFirst()
{
    std::vector<std::string> names;
    // Without the language list the result is empty, and the marker keywords then match nothing.
    if (const std::optional<foundation::Dictionary> languages = Constants::getPlistWithName("GoogleTranslationLanguages")) {
        for (const auto& [code, name] : *languages) {
            if (const std::string* text = name.string())
                names.push_back(*text);
        }
    }
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return foundation::utf16Length(a) > foundation::utf16Length(b);
    });
    return names;
}

bool keywordMatches(const std::string& utterance, const std::string& keyword, const std::vector<std::string>& names)
{
    // Markers are too common to trigger alone. "hello to french" matches because it contains " to
    // French" with case ignored, while "go to work" names no language.
    if (!isLanguageMarkerKeyword(keyword))
        return containsString(utterance, keyword);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return containsString(utterance, keyword + " " + name); });
}

}  // namespace

ContextScore TranslatorContext::keyWordToTrigger(const ContextClass& self, const std::string& utterance)
{
    ContextScore score;
    score.score = self.defaultScore();
    try {
        const std::vector<std::string> names = languageNamesLongestFirst();
        for (const std::string& keyword : keywordsLongestFirst(self.name())) {
            // The first match ends the search, so the order of the keywords decides which one is
            // reported.
            if (keywordMatches(utterance, keyword, names)) {
                score.score = 10;
                score.matchingKeyword = keyword;
                break;
            }
        }
    } catch (const std::exception& error) {
        APP_LOG("Context Trigger find Exception : %s", error.what());
    }
    return score;
}

void TranslatorContext::populateData(const std::string& instruction)
{
    APP_LOG("instructionString = %s", instruction.c_str());
    const std::optional<std::string> text = Constants::stripExtraSpaceFromString(instruction);
    // Both fields stay unset, so createNewSubContext will ask for the text.
    if (!text)
        return;
    const std::string lower = foundation::lowercased(*text);

    // The order of the markers decides, not their place in the words. "go to bed into french" is
    // cut at " into " and keeps "go to bed", where trying " to " first would split after "go".
    for (const char* marker : kLanguageMarkers) {
        const std::size_t at = lower.find(marker);
        if (at == std::string::npos)
            continue;
        const std::string after = lower.substr(at + std::string_view(marker).size());
        // A marker counts only with at least two characters behind it.
        if (foundation::utf16Length(after) < 2)
            continue;
        if (const std::optional<std::string> language = Constants::stripExtraSpaceFromString(after))
            langaugeCode_ = getLanguageCodeForLanguage(*language);
        // The offset belongs to the lowercased copy, so the text is cut from that copy too: "Good
        // Night to French" gives "good night".
        if (const std::optional<std::string> before = Constants::stripExtraSpaceFromString(lower.substr(0, at)))
            InputStr_ = before;
        // The marker settles the split even when the language is unknown. langaugeCode_ is then
        // empty, and createNewSubContext asks for the language while the text is kept.
        return;
    }

    // Without a usable marker, language names are looked for anywhere and cut out, so "french good
    // night" leaves "good night".
    std::string rest = *text;
    if (const std::optional<foundation::Dictionary> languages = Constants::getPlistWithName("GoogleTranslationLanguages")) {
        for (const auto& [code, name] : *languages) {
            const std::string* languageName = name.string();
            if (!languageName || lower.find(foundation::lowercased(*languageName)) == std::string::npos)
                continue;
            // When several names occur, each is cut out and the code of the last one in the
            // dictionary's order stays.
            langaugeCode_ = code;
            rest = foundation::replacingOccurrences(rest, *languageName, "", foundation::StringOptions::CaseInsensitive);
        }
    }
    InputStr_ = Constants::stripExtraSpaceFromString(rest);
}

std::shared_ptr<Context> TranslatorContext::createNewSubContext()
{
    std::shared_ptr<Context> question;
    // The text is asked for before the language, so a request lacking both leads to two questions
    // in turn.
    if (!InputStr_) {
        question = std::make_shared<ContentContext>();
        question->setMessage("What text do you want to translate?");
    } else if (langaugeCode_) {
        // No question follows, hence the null result. The outcome arrives through the delegate,
        // and when offline that happens before translate returns.
        translate();
        return nullptr;
    } else {
        question = std::make_shared<LanguageContext>();
        question->setMessage("What language do you want ?");
    }
    APP_LOG("ContentContext created for InputStr");
    question->setParentContext(shared_from_this());
    return question;
}

void TranslatorContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    if (const auto* content = dynamic_cast<const ContentContext*>(subContext.get())) {
        InputStr_ = content->content();
    } else if (const auto* language = dynamic_cast<const LanguageContext*>(subContext.get())) {
        // Code and name are replaced together, so the display keeps matching the language
        // requested.
        langaugeCode_ = language->languageCode();
        languageStr_ = language->languageStr();
    }
}

void TranslatorContext::receivedConfirmation(bool confirmed)
{
    // OutputStr_ holds whatever finishWith stored last, which can be an error text as well as a
    // translation.
    setMessage(confirmed ? OutputStr_ : std::optional<std::string>("Translation failed."));
}

void TranslatorContext::cancel()
{
    if (translator_) {
        // Detached before the cancelling, so nothing the translator does while it stops can reach
        // this context.
        translator_->setDelegate(nullptr);
        translator_->cancelAllRequestsInTranslator();
    }
    Context::cancel();
}

std::string TranslatorContext::displayStringForiPad() const
{
    return languageStr_ && !languageStr_->empty() ? "Translate to " + *languageStr_ : "Translate ";
}

std::optional<std::string> TranslatorContext::getLanguageCodeForLanguage(const std::string& name)
{
    const std::optional<LanguageContext::Language> language = LanguageContext::languageNamed(name);
    // An unknown name leaves languageStr_ as it was.
    if (!language)
        return std::nullopt;
    languageStr_ = language->name;
    return language->code;
}

void TranslatorContext::translate()
{
    if (!InputStr_ || InputStr_->empty())
        return;
    // Replacing the old translator destroys it, which cancels a request still running. The source
    // language is left at the default "en".
    translator_ = std::make_unique<Translator>();
    translator_->setInputString(*InputStr_);
    translator_->setDestiLanguage(langaugeCode_.value_or(""));
    translator_->setDelegate(this);
    // Offline, the error comes back inside this call, so translator_ and its delegate have to be
    // in place before it.
    translator_->transulate();
}

void TranslatorContext::translaterWithResult(const std::string& result)
{
    APP_LOG("answerString = %s", result.c_str());
    // The service may write characters as HTML entities, such as &#39; for an apostrophe, so the
    // text is decoded before it is shown or spoken.
    finishWith(Constants::decodeHTMLString(result));
}

void TranslatorContext::translaterWithError(const std::string& error)
{
    APP_LOG("translaterErrorString = %s", error.c_str());
    finishWith(error);
}

// Ends the request for translations and errors alike, with the same status and the same handler
// flags. It must not destroy translator_, because it runs inside that object's callback, or inside
// transulate when offline.
void TranslatorContext::finishWith(const std::string& text)
{
    // The reply is the last this request hears: drop the translator's link
    // first, so nothing it does later can end a newer request.
    if (translator_)
        translator_->setDelegate(nullptr);
    // Status and output are set before the handler is told, so the handler finds the request
    // finished.
    setStatus(1);
    OutputStr_ = text;
    if (const std::shared_ptr<ContextHandler> handler = contextHandler())
        handler->actionCompletedDisplayMessageShouldSpeak(true, text, true);
}

}  // namespace quorva
