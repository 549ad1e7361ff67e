/*
 * Sends a recording to the speech service under a stored key, reads the transcript out of the
 * reply and replaces the key when it is refused. parseResponse sorts the replies: an empty one
 * fails, a refusal leads to getNewSpeechServiceKey, and other text gives a result. The new key is
 * fetched on a background queue and handed to keyFetched on the main thread, which either repeats
 * the recognition or ends in handlefailure. The key in the KeyStore and the date in UserDefaults
 * are shared by the instances of this class.
 */
#include "app/speech/LanguageRecognitionModulev2.h"

#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/security/KeyStore.h"

#include <algorithm>
#include <cctype>

namespace quorva {

namespace {

constexpr std::string_view kEmptyResult = "{\"result\":[]}";
constexpr std::string_view kRefusedKey = "Your client does not have permission to get URL";
constexpr std::size_t kKeyLength = 39;

std::string removingAll(std::string text, std::string_view target)
{
    // The search resumes where the match was cut out, so copies in a row all go. The target must
    // not be empty: an empty match would be found at the same place forever.
    for (std::size_t found = text.find(target); found != std::string::npos; found = text.find(target, found))
        text.erase(found, target.size());
    return text;
}

// The first alternative of the first result; confidence 0 when it has none.
std::optional<std::pair<std::string, float>> firstAlternative(const foundation::Value& json)
{
    // The expected shape is {"result":[{"alternative":[{"transcript":"hi","confidence":0.9}]}]},
    // which gives "hi" and 0.9. A level above the confidence that is missing, empty or of another
    // type gives nothing.
    const foundation::Dictionary* object = json.dictionary();
    const foundation::Array* results = object ? object->get("result").array() : nullptr;
    if (!results || results->empty() || !results->front().dictionary())
        return std::nullopt;
    const foundation::Array* alternatives = results->front().dictionary()->get("alternative").array();
    if (!alternatives || alternatives->empty() || !alternatives->front().dictionary())
        return std::nullopt;
    const foundation::Dictionary& best = *alternatives->front().dictionary();
    const std::string* transcript = best.get("transcript").string();
    if (!transcript)
        return std::nullopt;
    return std::pair{*transcript, static_cast<float>(best.get("confidence").doubleValue())};
}

}  // namespace

std::optional<foundation::URLRequest> LanguageRecognitionModulev2::myURLRequest(const foundation::Data& recording)
{
    // The key is read from the store on each call, so the request repeated after keyFetched has
    // stored a new key is built with that one.
    const std::string key = security::KeyStore::shared().secretForItem(kSpeechServiceKeyItem).value_or("");
    const std::optional<std::string> url = foundation::DeploymentSettings::current()->serviceURL(
        foundation::DeploymentSettings::kSpeechRecognition,
        "/speech-api/v2/recognize?output=json&lang=" + languageCode() + "&key=" + key +
            "&client=chromium&maxresults=1");
    if (!url)
        return std::nullopt;
    foundation::URLRequest request(*url, foundation::URLRequestCachePolicy::UseProtocolCachePolicy, kTimeoutInterval);
    request.setHTTPMethod("POST");
    request.setValueForHTTPHeaderField(kContentType, "Content-Type");
    request.setValueForHTTPHeaderField("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_2) AppleWebKit/537.36 (KHTML, "
                                       "like Gecko) Chrome/36.0.1944.0 Safari/537.36",
                                       "User-Agent");
    request.setHTTPBody(recording);
    return request;
}

bool LanguageRecognitionModulev2::parseResponse(const foundation::Data& reply)
{
    if (reply.empty()) {
        handlefailure();
        return false;
    }
    const std::string text(reply.begin(), reply.end());
    PLAIN_LOG("Response from SPEECH service v2 : %s", text.c_str());
    // A refusal has to be caught before the parse, or it would count as a reply without a
    // transcript. No result is set on this path; the refresh settles the outcome later.
    if (!isKeyValid(text)) {
        // Keys live on the main thread.
        std::weak_ptr<LanguageRecognitionModule> weakSelf = weak_from_this();
        foundation::RunLoop::postToMain([weakSelf] {
            if (const auto self = std::static_pointer_cast<LanguageRecognitionModulev2>(weakSelf.lock()))
                self->getNewSpeechServiceKey();
        });
        return false;
    }
    std::optional<std::pair<std::string, float>> best;
    // An empty result object beside the real one would make two JSON documents in a row, so the
    // empty ones are cut out first. A reply made only of them leaves nothing but white space,
    // which is not logged as a parse error and ends as a missing transcript.
    if (const std::optional<foundation::Value> json = foundation::jsonParse(removingAll(text, kEmptyResult)))
        best = firstAlternative(*json);
    else if (!foundation::trimming(removingAll(text, kEmptyResult), foundation::CharacterSet::WhitespaceAndNewlines).empty())
        PLAIN_LOG("Speech Result Parse Error : %s", "the reply is not JSON");
    if (best)
        setResult(best->first, best->second);
    else
        setResult(std::nullopt, confidence());
    return true;
}

bool LanguageRecognitionModulev2::canSentRequest()
{
    const std::optional<foundation::Date> last =
        foundation::UserDefaults::standard().dateForKey(kLastFailedDateKey);
    // keyFetched writes this date when the endpoint delivers a well-formed key. 1800 seconds later
    // a refresh is still held back; from 3600 seconds on, or with no date stored, it may run.
    return !last || foundation::Date::now().timeIntervalSinceDate(*last) >= kKeyRefreshInterval;
}

bool LanguageRecognitionModulev2::isKeyValid(const std::optional<std::string>& reply)
{
    return reply && !foundation::rangeOfString(*reply, kRefusedKey, foundation::StringOptions::CaseInsensitive).found();
}

bool LanguageRecognitionModulev2::hasKeyForm(std::string_view key)
{
    // The characters are taken as unsigned char because isalnum is undefined for negative values,
    // which bytes above 127 can be in a plain char.
    return key.size() == kKeyLength && std::all_of(key.begin(), key.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '-' || c == '_';
           });
}

void LanguageRecognitionModulev2::getNewSpeechServiceKey()
{
    if (!canSentRequest()) {
        handlefailure();
        return;
    }
    const std::optional<std::string> url =
        foundation::DeploymentSettings::current()->serviceURL(foundation::DeploymentSettings::kSpeechKey, "/speech/");
    std::weak_ptr<LanguageRecognitionModule> weakSelf = weak_from_this();
    // The request blocks its thread, so it runs off the main thread. The block holds only a weak
    // reference and does not keep the module alive during the wait. A missing address, missing
    // data or a status other than 200 leaves key empty, and keyFetched is still called with it.
    foundation::DispatchQueue::globalQueue().async([weakSelf, url] {
        std::optional<std::string> key;
        if (url) {
            const foundation::URLSynchronousReply reply =
                foundation::URLConnection::sendSynchronousRequest(foundation::URLRequest(*url));
            if (reply.data && reply.response && reply.response->statusCode() == 200)
                key = foundation::trimming(std::string(reply.data->begin(), reply.data->end()),
                                           foundation::CharacterSet::WhitespaceAndNewlines);
        }
        // A recorder that went away takes its modules along: nothing is left to tell.
        foundation::RunLoop::postToMain([weakSelf, key = std::move(key)] {
            if (const auto self = std::static_pointer_cast<LanguageRecognitionModulev2>(weakSelf.lock()))
                self->keyFetched(key);
        });
    });
}

void LanguageRecognitionModulev2::keyFetched(std::optional<std::string> key)
{
    if (key && hasKeyForm(*key)) {
        // The date is saved even when the key turns out to be the one already stored, so an
        // unchanged key also starts the waiting time.
        foundation::UserDefaults::standard().setObject(kLastFailedDateKey, foundation::Value(foundation::Date::now()));
        security::KeyStore& store = security::KeyStore::shared();
        if (store.secretForItem(kSpeechServiceKeyItem) != *key) {
            store.setSecret(kSpeechServiceKeyItem, *key);
            // The flag is set before the repeat, so a module repeats a recording at most once. The
            // early return leaves the outcome to the repeated request; an unchanged key, a
            // malformed one, none at all or a second new key falls through to handlefailure.
            if (!fallbackMode_) {
                fallbackMode_ = true;
                startPrivateRecognition();
                return;
            }
        }
    } else if (key) {
        PLAIN_LOG("The key endpoint answered with something that is not a key");
    }
    handlefailure();
}

void LanguageRecognitionModulev2::handlefailure()
{
    finish(std::string());
}

}  // namespace quorva
