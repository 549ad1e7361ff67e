/*
 * Keeps the process-wide service settings and answers look-ups by service and key. JSON text is
 * filtered into a two-level map of strings, which value() reads and on which host() and
 * serviceURL() build. The shared instance is loaded lazily under a mutex and handed out as a
 * pointer to const, so a reader keeps a consistent snapshot even after setCurrent() replaces it.
 */
#include "Frameworks/foundation/DeploymentSettings.h"

#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/UserConfig.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace foundation {

namespace {

// A function-local static is built on first use, so settings can be asked for during the start-up
// of other static objects.
std::mutex& currentSettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const DeploymentSettings>& installedSettings() {
    static std::shared_ptr<const DeploymentSettings> settings;
    return settings;
}

}  // namespace

std::string DeploymentSettings::defaultPath() { return userConfigDirectory() + "/services.json"; }

DeploymentSettings DeploymentSettings::loadFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        APP_LOG("No deployment settings at %s: outside services are unavailable", path.c_str());
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (auto settings = fromJSON(text.str())) return *settings;
    APP_LOG("Deployment settings at %s are not a JSON object: outside services are unavailable", path.c_str());
    return {};
}

std::optional<DeploymentSettings> DeploymentSettings::fromJSON(std::string_view text) {
    const std::optional<Value> root = jsonParse(text);
    if (!root || !root->dictionary()) return std::nullopt;
    DeploymentSettings settings;
    for (const auto& [service, entry] : *root->dictionary()) {
        const Dictionary* values = entry.dictionary();
        // One malformed entry is skipped rather than failing the whole file, so the other services
        // stay usable.
        if (!values) continue;
        for (const auto& [key, value] : *values) {
            if (const std::string* text = value.string()) settings.setValue(service, key, *text);
        }
    }
    return settings;
}

std::shared_ptr<const DeploymentSettings> DeploymentSettings::current() {
    std::lock_guard lock(currentSettingsMutex());
    auto& settings = installedSettings();
    // The file is read with the mutex held, so threads arriving together load it once. Empty
    // settings from a missing file are kept too: a file created later is noticed only after
    // setCurrent(nullptr).
    if (!settings) settings = std::make_shared<const DeploymentSettings>(loadFromFile(defaultPath()));
    return settings;
}

void DeploymentSettings::setCurrent(std::shared_ptr<const DeploymentSettings> settings) {
    std::lock_guard lock(currentSettingsMutex());
    installedSettings() = std::move(settings);
}

std::optional<std::string> DeploymentSettings::value(std::string_view service, std::string_view key) const {
    const auto serviceEntry = services_.find(service);
    if (serviceEntry == services_.end()) return std::nullopt;
    const auto valueEntry = serviceEntry->second.find(key);
    // An empty string counts as absent, so callers need no separate check for blank values.
    if (valueEntry == serviceEntry->second.end() || valueEntry->second.empty()) return std::nullopt;
    return valueEntry->second;
}

void DeploymentSettings::setValue(const std::string& service, const std::string& key, const std::string& value) {
    services_[service][key] = value;
}

// Serves URL-based services only. A bare name such as "master.example" has no scheme and gives
// nullopt, so such hosts have to be read through value().
std::optional<std::string> DeploymentSettings::host(std::string_view service) const {
    std::optional<std::string> address = value(service, kHost);
    if (!address) return std::nullopt;
    while (!address->empty() && address->back() == '/') address->pop_back();
    for (std::string_view scheme : {"http://", "https://"}) {
        if (address->starts_with(scheme) && address->size() > scheme.size()) return address;
    }
    return std::nullopt;
}

std::optional<std::string> DeploymentSettings::serviceURL(std::string_view service,
                                                          std::string_view pathAndQuery) const {
    std::optional<std::string> address = host(service);
    if (address) address->append(pathAndQuery);
    return address;
}

// The push notification entry is in neither list and keeps whatever host it had.
void DeploymentSettings::pointEveryServiceAt(const std::string& baseURL) {
    for (const char* service : {kKnowledgeEngine, kImageSearch, kDirectAnswer, kEncyclopedia, kChatService, kAlanBot,
                                kChatBotHosting, kWebSearch, kVideoFeed, kSocialGraph, kTranslation, kSpeechRecognition,
                                kSpeechKey, kTextToSpeech, kMicrosoftSpeech, kKnowledgeEngineHome, kPlaceSearch,
                                kTravelGuide, kLocalSearch, kLocalSearchHome, kGeocoding, kMovieShowtimes,
                                kDirections, kShareLink, kVideoSite}) {
        setValue(service, kHost, baseURL);
    }
    // "http://127.0.0.1:8080/x" -> "127.0.0.1"
    const std::size_t schemeEnd = baseURL.find("://");
    const std::size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    // For the address above, schemeEnd is 4, hostStart is 7 and the next ':' is at 16, giving 9
    // characters. With no port or path the search yields npos, and substr cuts the huge length to
    // the end of the string.
    const std::string hostName = baseURL.substr(hostStart, baseURL.find_first_of(":/", hostStart) - hostStart);
    for (const char* service : {kMasterServer, kNatFacilitator, kRelayProxy, kConnectionTester, kLocalAddressProbe})
        setValue(service, kHost, hostName);
}

}  // namespace foundation
