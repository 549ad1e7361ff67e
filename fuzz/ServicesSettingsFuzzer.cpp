// Feeds arbitrary text to the services settings reader, then asks every
// service for its values and address. An address it gives is http or https
// without a trailing slash, and a service URL is that address and the path.
#include "Frameworks/foundation/DeploymentSettings.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using foundation::DeploymentSettings;
    using quorva::fuzz::require;
    const auto settings = DeploymentSettings::fromJSON(quorva::fuzz::asText(data, size));
    if (!settings)
        return 0;
    for (const char* service :
         {DeploymentSettings::kKnowledgeEngine, DeploymentSettings::kImageSearch, DeploymentSettings::kDirectAnswer,
          DeploymentSettings::kEncyclopedia, DeploymentSettings::kChatService, DeploymentSettings::kAlanBot,
          DeploymentSettings::kChatBotHosting}) {
        for (const char* key : {DeploymentSettings::kHost, DeploymentSettings::kAppId, DeploymentSettings::kAccountId,
                                DeploymentSettings::kPassword, DeploymentSettings::kAliceBotId,
                                DeploymentSettings::kLeeBotId}) {
            const auto value = settings->value(service, key);
            require(!value || !value->empty(), "a value given is never empty");
        }
        const auto host = settings->host(service);
        const auto url = settings->serviceURL(service, "/query?input=1");
        require(host.has_value() == url.has_value(), "a service URL exactly when there is an address");
        if (!host)
            continue;
        require(host->starts_with("http://") || host->starts_with("https://"), "an address is http or https");
        require(!host->ends_with("/"), "an address has no trailing slash");
        require(*url == *host + "/query?input=1", "a service URL is the address and the path");
    }
    return 0;
}
