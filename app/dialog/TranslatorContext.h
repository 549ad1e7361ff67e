#pragma once
// A request to translate an English text into the language it names ("good
// night to french"): asks for the text or the language when either is
// missing, then waits for the translation service and ends with the
// translation, spoken in the target language.

#include "app/dialog/Context.h"
#include "app/dialog/Translator.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class TranslatorContext : public Context, public TranslatorDelegate {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TranslatorContext>("TranslatorContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
    // The keywords " to", " into" and " in" count only before a language name.
    static ContextScore keyWordToTrigger(const ContextClass& self, const std::string& utterance);

    void populateData(const std::string& instruction) override;
    std::shared_ptr<Context> createNewSubContext() override;
    void setDataFields(const std::shared_ptr<Context>& subContext) override;
    void receivedConfirmation(bool confirmed) override;
    // Detaches the translator: a reply that comes later is ignored.
    void cancel() override;
    bool shouldWaitForAnswer() const override { return true; }
    std::optional<std::string> language() const override { return langaugeCode_; }
    std::string displayStringForiPad() const override;

    // The code whose name equals the text, case ignored; also remembers the
    // name as the language file writes it.
    std::optional<std::string> getLanguageCodeForLanguage(const std::string& name);
    void translate();

    void translaterWithResult(const std::string& result) override;
    void translaterWithError(const std::string& error) override;

    const std::optional<std::string>& InputStr() const { return InputStr_; }
    const std::optional<std::string>& langaugeCode() const { return langaugeCode_; }
    const std::optional<std::string>& languageStr() const { return languageStr_; }
    const std::optional<std::string>& OutputStr() const { return OutputStr_; }
    const std::unique_ptr<Translator>& translator() const { return translator_; }

private:
    void finishWith(const std::string& text);

    std::optional<std::string> InputStr_;
    std::optional<std::string> langaugeCode_;
    std::optional<std::string> languageStr_;
    std::optional<std::string> OutputStr_;
    std::unique_ptr<Translator> translator_;
};

}  // namespace quorva
