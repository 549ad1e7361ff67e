#pragma once
// Follow-up asking for a language by name; it hands back the language's code.

#include "app/dialog/Context.h"

namespace quorva {

class LanguageContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<LanguageContext>("LanguageContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    bool execute(const foundation::Value& input) override;
    bool hasChanceToResolve() const override { return languageCode_.has_value(); }
    std::optional<std::string> language() const override { return languageCode_; }

    // The first code of "GoogleTranslationLanguages.plist" (code -> name)
    // whose name equals the text, case ignored; nothing when none does.
    static std::optional<std::string> getLanguageCodeForLanguage(const std::string& name);
    struct Language {
        std::string code;
        std::string name;  // as the language file writes it
    };
    static std::optional<Language> languageNamed(const std::string& name);

    const std::optional<std::string>& languageStr() const { return languageStr_; }
    void setLanguageStr(std::optional<std::string> name) { languageStr_ = std::move(name); }
    const std::optional<std::string>& languageCode() const { return languageCode_; }
    void setLanguageCode(std::optional<std::string> code) { languageCode_ = std::move(code); }

private:
    std::optional<std::string> languageStr_;
    std::optional<std::string> languageCode_;
};

}  // namespace quorva
