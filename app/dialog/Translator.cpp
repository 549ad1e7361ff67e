/*
 * Sends the stored text to the translation service and reports the outcome to the delegate.
 * transulate checks the connection, builds the URL through requestURL and starts the request,
 * whose callback runs the body through translatedText. The text and target language must be set
 * before transulate, because the URL is built from them at that moment. request_ owns the running
 * request, and cancelling resets it.
 */
#include "app/dialog/Translator.h"

#include "app/dialog/Model.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"

namespace quorva {

namespace {

constexpr foundation::TimeInterval kTranslationTimeout = 60;

}  // namespace

void Translator::transulate()
{
    if (!Model::currentModelIsOnline()) {
        if (delegate_)
            delegate_->translaterWithError("No Internet Connection");
        return;
    }
    APP_LOG("Translating '%s' from %s to %s", inputString_.c_str(), sourseLanguage_.c_str(), destiLanguage_.c_str());
    std::optional<foundation::URLRequest> request = foundation::WebServiceRequest::getRequest(requestURL());
    // The request may be empty, and then there is no timeout to set; start is given the empty
    // optional all the same.
    if (request)
        request->setTimeoutInterval(kTranslationTimeout);
    // The callback captures this, so it relies on the destructor cancelling the request before the
    // object goes away.
    request_ = foundation::WebServiceRequest::start(std::move(request), [this](std::optional<foundation::Data> body) {
        // Read when the reply arrives, not when the request starts, so setDelegate(nullptr) in
        // between silences it. The local copy stays valid if the delegate clears delegate_ during
        // the call, as TranslatorContext does.
        TranslatorDelegate* delegate = delegate_;
        if (!delegate)
            return;
        if (body) {
            // A body that is not the expected JSON still counts as a result, with an empty text,
            // and not as an error.
            delegate->translaterWithResult(translatedText(*body));
        } else {
            APP_LOG("connection finish with an error = %s ", "the request failed");
            delegate->translaterWithError("Connection finish with an error");
        }
    });
}

void Translator::cancelAllRequestsInTranslator()
{
    if (request_)
        request_->cancel();
    request_.reset();
}

std::string Translator::translatedText(const foundation::Data& body)
{
    // Every step hands a null on to the next, so a missing level or one of the wrong type ends in
    // the empty string. {"data":{"translations":[{"translatedText":"Bonjour"}]}} gives Bonjour.
    const std::optional<foundation::Value> reply = foundation::jsonParse(std::string(body.begin(), body.end()));
    const foundation::Dictionary* root = reply ? reply->dictionary() : nullptr;
    const foundation::Value* data = root ? root->find("data") : nullptr;
    const foundation::Dictionary* dataObject = data ? data->dictionary() : nullptr;
    const foundation::Value* translations = dataObject ? dataObject->find("translations") : nullptr;
    const foundation::Array* list = translations ? translations->array() : nullptr;
    if (!list || list->empty())
        return {};
    const foundation::Dictionary* first = list->front().dictionary();
    const foundation::Value* text = first ? first->find("translatedText") : nullptr;
    const std::string* translated = text ? text->string() : nullptr;
    return translated ? *translated : std::string();
}

std::optional<std::string> Translator::requestURL() const
{
    using foundation::DeploymentSettings;
    using foundation::percentEscapeAllButUnreserved;
    const std::shared_ptr<const DeploymentSettings> settings = DeploymentSettings::current();
    const std::string key = settings->value(DeploymentSettings::kTranslation, DeploymentSettings::kKey).value_or("");
    // Values are escaped one by one, so an & in the text cannot end the q parameter: "a&b" is sent
    // as a%26b.
    return settings->serviceURL(DeploymentSettings::kTranslation,
                                "/language/translate/v2?key=" + percentEscapeAllButUnreserved(key) +
                                    "&q=" + percentEscapeAllButUnreserved(inputString_) +
                                    "&source=" + percentEscapeAllButUnreserved(sourseLanguage_) +
                                    "&target=" + percentEscapeAllButUnreserved(destiLanguage_));
}

}  // namespace quorva
