/*
 * Turns a recording into a POST request for the speech service and the service's reply into one
 * transcript with a confidence. A reply is parsed as JSON first and searched as plain text only
 * when that parse fails. Both ways meet in a single setResult call, so a reply that yields nothing
 * still produces a result.
 */
#include "app/speech/LanguageRecognitionModulev1.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Json.h"

namespace quorva {

namespace {

// The reader of replies that are not JSON: the text after the first
// "utterance":" up to the next double quote.
std::string firstUtteranceByText(const std::string& reply)
{
    static constexpr std::string_view marker = "\"utterance\":\"";
    const std::size_t found = reply.find(marker);
    if (found == std::string::npos)
        return {};
    const std::size_t start = found + marker.size();
    // For "utterance":"hi"} the marker is found at 0 and is 13 long, so start is 13, the closing
    // quote is at 15 and 2 characters are taken. With no closing quote the count stays huge and
    // substr stops at the end of the reply.
    return reply.substr(start, reply.find('"', start) - start);
}

}  // namespace

std::optional<foundation::URLRequest> LanguageRecognitionModulev1::myURLRequest(const foundation::Data& recording)
{
    const std::optional<std::string> url = foundation::DeploymentSettings::current()->serviceURL(
        foundation::DeploymentSettings::kSpeechRecognition,
        "/speech-api/v1/recognize?xjerr=1&client=chromium&lang=" + languageCode());
    if (!url)
        return std::nullopt;
    foundation::URLRequest request(*url, foundation::URLRequestCachePolicy::UseProtocolCachePolicy, kTimeoutInterval);
    request.setHTTPMethod("POST");
    request.setValueForHTTPHeaderField(kContentType, "Content-Type");
    request.setHTTPBody(recording);
    return request;
}

bool LanguageRecognitionModulev1::parseResponse(const foundation::Data& reply)
{
    std::string transcript;
    // The confidence held so far stands when the reply is empty, is not JSON or lists no
    // hypotheses.
    float confidence = this->confidence();
    if (!reply.empty()) {
        const std::string text(reply.begin(), reply.end());
        if (const std::optional<foundation::Value> json = foundation::jsonParse(text)) {
            const foundation::Dictionary* object = json->dictionary();
            const foundation::Array* hypotheses = object ? object->get("hypotheses").array() : nullptr;
            for (const foundation::Value& hypothesis : hypotheses ? *hypotheses : foundation::Array{}) {
                if (const foundation::Dictionary* entry = hypothesis.dictionary()) {
                    transcript = entry->get("utterance").stringOr();
                    confidence = static_cast<float>(entry->get("confidence").doubleValue());
                }
            }
        } else {
            transcript = firstUtteranceByText(text);
        }
    }
    setResult(transcript, confidence);
    return true;
}

}  // namespace quorva
