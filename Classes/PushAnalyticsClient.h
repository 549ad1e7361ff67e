#pragma once

#include <string>
#include <vector>

#include "Frameworks/foundation/Value.h"

// The push-notification and analytics backend as the app delegate uses it.
// Nothing is sent from here: each call is recorded in order, so the host and
// tests can see what the app told it.
class PushAnalyticsClient
{
public:
    static PushAnalyticsClient& shared();

    void setApplicationId(const std::string& applicationId, const std::string& clientKey);
    // A launch or a notification that opened the app; the payload may be null.
    void trackAppOpened(const foundation::Value& payload);
    void setDeviceTokenAndSaveInBackground(const foundation::Data& token);

    const std::vector<std::string>& calls() const { return m_Calls; }
    const std::vector<foundation::Value>& openedPayloads() const { return m_OpenedPayloads; }
    void reset();

private:
    std::vector<std::string> m_Calls;
    std::vector<foundation::Value> m_OpenedPayloads;
};

// The store-rating prompt: told when the app launched and came back, it
// decides alone whether to ask. Recorded the same way.
class StoreRatingPrompt
{
public:
    static StoreRatingPrompt& shared();
    void appLaunched() { m_Calls.push_back("launched"); }
    void appEnteredForeground() { m_Calls.push_back("entered foreground"); }
    const std::vector<std::string>& calls() const { return m_Calls; }
    void reset() { m_Calls.clear(); }

private:
    std::vector<std::string> m_Calls;
};
