/*
 * Turns a spoken language name into its code by searching a property list that maps codes to
 * names. The result sets the context's status, 1 when found and 0 when not, before the base class
 * handles the same input.
 */
#include "app/dialog/LanguageContext.h"

#include "app/dialog/Constants.h"
#include "app/dialog/UsableText.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

bool LanguageContext::execute(const foundation::Value& input)
{
    // Input without usable text leaves the code and status unchanged.
    if (const std::optional<std::string> text = usableText(input)) {
        setLanguageCode(getLanguageCodeForLanguage(*text));
        setStatus(languageCode_ ? 1 : 0);
    }
    return Context::execute(input);
}

std::optional<std::string> LanguageContext::getLanguageCodeForLanguage(const std::string& name)
{
    const std::optional<Language> language = languageNamed(name);
    return language ? std::optional<std::string>(language->code) : std::nullopt;
}

std::optional<LanguageContext::Language> LanguageContext::languageNamed(const std::string& name)
{
    const std::optional<foundation::Dictionary> languages = Constants::getPlistWithName("GoogleTranslationLanguages");
    // A list that cannot be loaded gives the same result as an unknown language.
    if (!languages)
        return std::nullopt;
    const std::string wanted = foundation::lowercased(name);
    for (const auto& [code, languageName] : *languages) {
        // Both sides are lowercased, so "FRENCH" matches an entry "French"; the name is returned
        // as the list spells it. Entries that are not strings are skipped.
        if (const std::string* text = languageName.string(); text && foundation::lowercased(*text) == wanted)
            return Language{code, *text};
    }
    return std::nullopt;
}

}  // namespace quorva
