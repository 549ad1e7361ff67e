#pragma once
// Where the outside services live and how the app identifies itself to them.
// Nothing of this is compiled in: one JSON file in the user's config folder
// ("$XDG_CONFIG_HOME/quorva/services.json", else "~/.config/quorva/services.json")
// names every host with its scheme, and the keys, application ids, accounts and
// passwords. A missing file, service or value leaves that service unusable;
// the provider that needs it reports its ordinary failure result.
//
// The file holds one object per service; every value is a string:
//
//   {
//     "knowledgeEngine": { "host": "https://knowledge.example", "appid": "..." },
//     "imageSearch":     { "host": "https://images.example" },
//     "directAnswer":    { "host": "https://answers.example",
//                          "api_account_id": "...", "api_password": "..." },
//     "encyclopedia":    { "host": "https://encyclopedia.example" },
//     "chatService":     { "host": "https://chat.example" },
//     "alanBot":         { "host": "https://alan.example" },
//     "chatBotHosting":  { "host": "https://bots.example",
//                          "aliceBotId": "...", "leeBotId": "..." },
//     "webSearch":       { "host": "https://search.example" },
//     "videoFeed":       { "host": "https://videos.example" },
//     "socialGraph":     { "host": "https://graph.example", "appid": "..." },
//     "translation":     { "host": "https://translation.example", "key": "..." },
//     "speechRecognition": { "host": "https://speech.example", "key": "..." },
//     "speechKey":       { "host": "https://keys.example" },
//     "textToSpeech":    { "host": "https://tts.example" },
//     "microsoftSpeech": { "host": "https://speak.example", "appid": "..." },
//     "knowledgeEngineHome": { "host": "https://knowledge.example" },
//     "placeSearch":     { "host": "https://places.example", "key": "..." },
//     "travelGuide":     { "host": "https://travel.example", "key": "..." },
//     "localSearch":     { "host": "https://local.example",
//                          "consumer_key": "...", "consumer_secret": "...",
//                          "token": "...", "token_secret": "..." },
//     "localSearchHome": { "host": "https://www.local.example" },
//     "geocoding":       { "host": "https://geocoding.example" },
//     "movieShowtimes":  { "host": "https://movies.example" },
//     "directions":      { "host": "https://directions.example" },
//     "shareLink":       { "host": "https://store.example/quorva" },
//     "videoSite":       { "host": "https://video.example" },
//     "masterServer":    { "host": "master.example" },
//     "natFacilitator":  { "host": "facilitator.example" },
//     "relayProxy":      { "host": "proxy.example" },
//     "connectionTester": { "host": "tester.example" },
//     "localAddressProbe": { "host": "192.0.2.1" },
//     "pushNotifications": { "appid": "...", "key": "..." }
//   }
//
// The encyclopedia's host also serves the article pages the encyclopedia
// action opens. "socialGraph" is the social network: its login dialog and
// graph requests; its "appid" is the app's id there. "speechRecognition"'s
// "key" is the recogniser's first key, replaced in the key store by what
// "speechKey" hands out when the service refuses it. "textToSpeech" and
// "microsoftSpeech" are the two speech voices; the latter's "appid" is the
// app's id there. "placeSearch" serves place searches and place details,
// "travelGuide" the travel guide's map search and location details,
// "localSearch" the local business search, whose requests are signed with
// its OAuth consumer and token; "geocoding" turns a position into a town for
// "movieShowtimes"; "directions" draws routes. "shareLink" is the app's
// store page, linked from shared mails and posts; "videoSite" serves the
// video search page the video action opens.
//
// The multiplayer services are reached over UDP, so their "host" is a bare
// host name or dotted address, no URL: "masterServer" lists game hosts,
// "natFacilitator" helps peers behind address translation meet,
// "relayProxy" relays a game whose players cannot reach each other, and
// "connectionTester" tells a peer how reachable it is; each listens on its
// default port. "localAddressProbe" is an outside IPv4 address that is never
// sent to: connecting a datagram socket to it shows which local address
// reaches outside. "pushNotifications" holds the push and analytics
// backend's application id and client key; the backend is reached by no host here.
//
// "host" is a scheme and authority, optionally with a leading path
// ("http://127.0.0.1:8080/knowledge"); a trailing slash is ignored. Real
// deployments use https: several services carry their key in the query. Only
// local fakes should be plain http. Keep the file readable by its owner only
// (mode 0600). Values of this file are never logged.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class DeploymentSettings {
public:
    // Service names: the top-level keys of the file.
    static constexpr const char* kKnowledgeEngine = "knowledgeEngine";
    static constexpr const char* kImageSearch = "imageSearch";
    static constexpr const char* kDirectAnswer = "directAnswer";
    static constexpr const char* kEncyclopedia = "encyclopedia";
    static constexpr const char* kChatService = "chatService";
    static constexpr const char* kAlanBot = "alanBot";
    static constexpr const char* kChatBotHosting = "chatBotHosting";
    static constexpr const char* kWebSearch = "webSearch";
    static constexpr const char* kVideoFeed = "videoFeed";
    static constexpr const char* kSocialGraph = "socialGraph";
    static constexpr const char* kTranslation = "translation";
    static constexpr const char* kSpeechRecognition = "speechRecognition";
    static constexpr const char* kSpeechKey = "speechKey";
    static constexpr const char* kTextToSpeech = "textToSpeech";
    static constexpr const char* kMicrosoftSpeech = "microsoftSpeech";
    // The knowledge engine's home page, which its credit banner opens.
    static constexpr const char* kKnowledgeEngineHome = "knowledgeEngineHome";
    static constexpr const char* kPlaceSearch = "placeSearch";
    static constexpr const char* kTravelGuide = "travelGuide";
    static constexpr const char* kLocalSearch = "localSearch";
    // The local search service's home page, which its badge opens.
    static constexpr const char* kLocalSearchHome = "localSearchHome";
    static constexpr const char* kGeocoding = "geocoding";
    static constexpr const char* kMovieShowtimes = "movieShowtimes";
    static constexpr const char* kDirections = "directions";
    static constexpr const char* kShareLink = "shareLink";
    static constexpr const char* kVideoSite = "videoSite";
    static constexpr const char* kMasterServer = "masterServer";
    static constexpr const char* kNatFacilitator = "natFacilitator";
    static constexpr const char* kRelayProxy = "relayProxy";
    static constexpr const char* kConnectionTester = "connectionTester";
    static constexpr const char* kLocalAddressProbe = "localAddressProbe";
    static constexpr const char* kPushNotifications = "pushNotifications";

    // Value names inside a service.
    static constexpr const char* kHost = "host";
    static constexpr const char* kAppId = "appid";
    static constexpr const char* kAccountId = "api_account_id";
    static constexpr const char* kPassword = "api_password";
    static constexpr const char* kAliceBotId = "aliceBotId";
    static constexpr const char* kLeeBotId = "leeBotId";
    static constexpr const char* kKey = "key";
    static constexpr const char* kConsumerKey = "consumer_key";
    static constexpr const char* kConsumerSecret = "consumer_secret";
    static constexpr const char* kToken = "token";
    static constexpr const char* kTokenSecret = "token_secret";

    DeploymentSettings() = default;

    // "<user config folder>/services.json".
    static std::string defaultPath();
    // A missing or unreadable file, or one that is not a JSON object, gives
    // empty settings and one log line naming the file (never its contents).
    // Entries that are not objects and values that are not strings are skipped.
    static DeploymentSettings loadFromFile(const std::string& path);
    // nullopt when the text is not a JSON object.
    static std::optional<DeploymentSettings> fromJSON(std::string_view text);

    // The process-wide settings the providers read: those installed last, or
    // the default file, read on first use.
    static std::shared_ptr<const DeploymentSettings> current();
    // nullptr drops the installed settings so the default file is read again.
    static void setCurrent(std::shared_ptr<const DeploymentSettings> settings);

    // nullopt when absent or empty.
    std::optional<std::string> value(std::string_view service, std::string_view key) const;
    void setValue(const std::string& service, const std::string& key, const std::string& value);

    // The service's "host" without its trailing slashes; nullopt unless it is
    // an http or https address with something after the scheme.
    std::optional<std::string> host(std::string_view service) const;
    // host(service) followed by pathAndQuery (which starts with "/").
    std::optional<std::string> serviceURL(std::string_view service, std::string_view pathAndQuery) const;

    // Every service of this app gets baseURL as its host, keeping its other
    // values: one local server then stands in for all of them. The
    // multiplayer services get baseURL's host name, their stand-ins
    // listening there on their default ports.
    void pointEveryServiceAt(const std::string& baseURL);

private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> services_;
};

}  // namespace foundation
