/*
 * Keeps an in-memory record of what the app reports, in two process-wide objects made on first
 * use.
 */
#include "Classes/PushAnalyticsClient.h"

PushAnalyticsClient& PushAnalyticsClient::shared()
{
    static PushAnalyticsClient client;
    return client;
}

void PushAnalyticsClient::setApplicationId(const std::string& applicationId, const std::string& clientKey)
{
    // The key is a secret: only whether one was given is kept.
    m_Calls.push_back("application " + applicationId + (clientKey.empty() ? " without key" : " with key"));
}

void PushAnalyticsClient::trackAppOpened(const foundation::Value& payload)
{
    // Both lists grow together here, so the nth payload belongs to the nth "app opened" entry.
    m_Calls.push_back("app opened");
    m_OpenedPayloads.push_back(payload);
}

void PushAnalyticsClient::setDeviceTokenAndSaveInBackground(const foundation::Data& token)
{
    // Only the token's length is recorded: 32 bytes give "device token of 32 bytes saved".
    m_Calls.push_back("device token of " + std::to_string(token.size()) + " bytes saved");
}

void PushAnalyticsClient::reset()
{
    m_Calls.clear();
    m_OpenedPayloads.clear();
}

StoreRatingPrompt& StoreRatingPrompt::shared()
{
    static StoreRatingPrompt prompt;
    return prompt;
}
