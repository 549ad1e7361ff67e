#pragma once
// One request to the translation service (its version 2 JSON interface):
// the text in, the first translation out, told to the delegate once.
// Destroying or cancelling the translator drops the request; the delegate
// hears nothing after that.

#include "app/dialog/TranslatorDelegate.h"
#include "Frameworks/foundation/WebServiceRequest.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class Translator {
public:
    Translator() : sourseLanguage_("en") {}
    ~Translator() { cancelAllRequestsInTranslator(); }
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    // The delegate hears "No Internet Connection" at once when offline.
    void transulate();
    void cancelAllRequestsInTranslator();

    // The first "translatedText" of the reply's "data"/"translations", or
    // the empty string when the reply has none.
    static std::string translatedText(const foundation::Data& body);

    const std::string& inputString() const { return inputString_; }
    void setInputString(std::string text) { inputString_ = std::move(text); }
    const std::string& sourseLanguage() const { return sourseLanguage_; }
    void setSourseLanguage(std::string code) { sourseLanguage_ = std::move(code); }
    const std::string& destiLanguage() const { return destiLanguage_; }
    void setDestiLanguage(std::string code) { destiLanguage_ = std::move(code); }
    void setDelegate(TranslatorDelegate* delegate) { delegate_ = delegate; }

private:
    std::optional<std::string> requestURL() const;

    std::string inputString_;
    std::string sourseLanguage_;
    std::string destiLanguage_;
    TranslatorDelegate* delegate_ = nullptr;
    std::unique_ptr<foundation::WebServiceRequest> request_;
};

}  // namespace quorva
