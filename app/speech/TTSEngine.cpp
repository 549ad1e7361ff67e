/*
 * Speaks a text by fetching one audio clip per piece from a web service. Starting a conversion
 * rewrites the text, cuts it into pieces and requests the first. From there the chain drives
 * itself: each good clip goes to the delegate, moves the index on and triggers the next request,
 * until the index passes the last piece or a clip is missing. The index and the piece list are the
 * state that these steps share.
 */
#include "app/speech/TTSEngine.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/IcuText.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/media/AudioFileDecoder.h"
#include "app/dialog/Constants.h"

namespace quorva {

namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 (Macintosh; U; Intel Mac OS X 10_6_4; en-us) AppleWebKit/533.16 "
                                   "(KHTML, like Gecko) Version/5.0 Safari/533.16";

// The search resumes behind the inserted text, so a replacement containing its own target is not
// expanded again: "a" to "aa" turns "aba" into "aabaa" and stops.
std::string replacingAll(std::string text, const std::string& target, const std::string& replacement)
{
    // An empty target matches at every position, so the loop below would not end.
    if (target.empty())
        return text;
    for (std::size_t found = text.find(target); found != std::string::npos;
         found = text.find(target, found + replacement.size()))
        text.replace(found, target.size(), replacement);
    return text;
}

// Where the next piece of `text` ends, in UTF-16 units: after the last mark
// lying wholly within the window, marks tried in order of preference.
int32_t pieceEnd(const icu::UnicodeString& text)
{
    if (text.length() <= TTSEngine::kCutWindow)
        return text.length();
    const icu::UnicodeString window = text.tempSubString(0, TTSEngine::kCutWindow);
    // Preference beats position: with a ". " near unit 20 and a ", " near unit 90, the cut falls
    // after the ". ".
    for (const char* mark : {". ", ", ", "; ", " "}) {
        const icu::UnicodeString separator(mark, -1, US_INV);
        const int32_t found = window.lastIndexOf(separator);
        // The mark stays with the piece it ends, so the pieces joined together give the text back.
        if (found >= 0)
            return found + separator.length();
    }
    // With no mark in the window, the whole remainder becomes one piece, however long.
    return text.length();
}

}  // namespace

TTSEngine::TTSEngine(ITTSCompletionDelegate* delegate, std::optional<std::string> language)
    : delegate_(delegate), language_(std::move(language))
{
}

// The flag is cleared for a finished() call that may still be on the stack, its delegate having
// just dropped this engine.
TTSEngine::~TTSEngine()
{
    *alive_ = false;
    cancelAllOperations();
}

std::string TTSEngine::subStr(const std::string& text)
{
    const icu::UnicodeString unicode = foundation::toIcuString(text);
    return foundation::fromIcuString(unicode.tempSubString(0, pieceEnd(unicode)));
}

std::vector<std::string> TTSEngine::sentencesWithinCharacterLimit(const std::string& text)
{
    std::vector<std::string> pieces;
    icu::UnicodeString remaining = foundation::toIcuString(text);
    // The body runs at least once, so an empty text yields one empty piece.
    do {
        const int32_t end = pieceEnd(remaining);
        pieces.push_back(foundation::fromIcuString(remaining.tempSubString(0, end)));
        remaining.remove(0, end);
    } while (!remaining.isEmpty());
    return pieces;
}

int TTSEngine::convertTextToSpeech(const std::string& text)
{
    std::string spoken = text;
    if (const std::optional<foundation::Dictionary> replacements = Constants::getPlistWithName("ReplacementStrings")) {
        // Replacements run before the cutting because they change lengths. Each works on the
        // result of those before it, and entries whose value is not a string are skipped.
        for (const auto& [key, value] : *replacements)
            if (const std::string* replacement = value.string())
                spoken = replacingAll(std::move(spoken), key, *replacement);
    }
    substringArray_ = sentencesWithinCharacterLimit(spoken);
    currentIndex_ = 0;
    speakText();
    return static_cast<int>(substringArray_.size());
}

std::string TTSEngine::sourceLanguage() const
{
    return language_.value_or("en-US");
}

std::string TTSEngine::escaped(const std::string& text)
{
    return foundation::percentEscapeAllButUnreserved(text);
}

std::optional<std::string> TTSEngine::requestURL(const std::string& piece, bool /*withSecrets*/) const
{
    return foundation::DeploymentSettings::current()->serviceURL(
        foundation::DeploymentSettings::kTextToSpeech,
        "/translate_tts?tl=" + escaped(sourceLanguage()) + "&q=" + escaped(piece));
}

std::optional<std::string> MicrosoftTTSEngine::requestURL(const std::string& piece, bool withSecrets) const
{
    const std::shared_ptr<const foundation::DeploymentSettings> settings = foundation::DeploymentSettings::current();
    const std::string appId =
        withSecrets ? settings->value(foundation::DeploymentSettings::kMicrosoftSpeech, foundation::DeploymentSettings::kAppId)
                          .value_or("")
                    : "";
    return settings->serviceURL(foundation::DeploymentSettings::kMicrosoftSpeech,
                                "/V2/Http.svc/Speak?language=" + escaped(sourceLanguage()) +
                                    "&appId=" + escaped(appId) + "&text=" + escaped(piece));
}

void TTSEngine::speakText()
{
    const int index = currentIndex_.load();
    // After the last clip the index equals the size, so no request is made and the series ends.
    if (index >= 0 && index < static_cast<int>(substringArray_.size()))
        requestForVoice(substringArray_[static_cast<std::size_t>(index)]);
}

void TTSEngine::requestForVoice(const std::string& piece)
{
    const std::optional<std::string> url = requestURL(piece);
    // The address is built a second time without the application id, which keeps the id out of the
    // log.
    APP_LOG("TTS Request : %s", requestURL(piece, false).value_or("(no address)").c_str());
    std::optional<foundation::URLRequest> request;
    if (url) {
        request.emplace(*url, foundation::URLRequestCachePolicy::UseProtocolCachePolicy, kTimeoutInterval);
        request->setValueForHTTPHeaderField(kUserAgent, "User-Agent");
    } else {
        APP_LOG("Cannot connect to Google audio service");
    }
    ttsConnection_ = foundation::WebServiceRequest::start(std::move(request), [this](std::optional<foundation::Data> body) {
        finished(std::move(body));
    });
}

void TTSEngine::finished(std::optional<foundation::Data> body)
{
    // This copy outlives the engine, so the flag can still be read after the delegate has
    // destroyed the object.
    const std::shared_ptr<bool> alive = alive_;
    const bool isClip = body && media::isAudioData(*body);
    if (!isClip && body)
        APP_LOG("The voice service answered with something that is not audio");
    if (delegate_)
        delegate_->didReceiveResponseFromTTS(isClip ? body : std::nullopt);
    // The flag must be tested before any member is touched again.
    if (!*alive || !isClip)
        return;
    ++currentIndex_;
    speakText();
}

void TTSEngine::cancelAllOperations()
{
    // Clearing the delegate first means that a completion arriving during the cancel calls nobody.
    delegate_ = nullptr;
    if (ttsConnection_)
        ttsConnection_->cancel();
}

}  // namespace quorva
