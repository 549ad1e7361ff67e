/*
 * Answers capability questions from a copy of the options taken at construction, so later changes
 * to the caller's options have no effect; the system version alone is a fixed text.
 */
#pragma once
// The device as the host's options describe it.

#include "app/dialog/IDeviceCapabilities.h"
#include "app/host/HostOptions.h"

namespace quorva {

class HostDeviceCapabilities final : public IDeviceCapabilities {
public:
    explicit HostDeviceCapabilities(const HostOptions& options) : options_(options) {}

    bool canOpenURL(const std::string& url) const override;
    bool canSendText() const override { return options_.canSendTexts; }
    bool canSendMail() const override { return options_.canSendMail; }
    bool canSendTweet() const override { return options_.canSendTweets; }
    bool isPad() const override { return options_.isPad; }
    std::string systemVersion() const override { return "6.1"; }

private:
    HostOptions options_;
};

}  // namespace quorva
