#pragma once
// The client of the app's own chat service: small talk, and the answer a
// question holds in reserve in case the knowledge services find nothing.
//
// It always answers, with source code 6: when chat is switched off, the
// request fails or the reply is empty, not text or an HTML page, the answer
// is a failure phrase. With its desperateAnswer flag set it reports as the
// desperate answer.

#include "app/answers/IDataProviderDelegate.h"
#include "app/answers/WebServiceRequest.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class ZandrelBot final : public IDataProviderDelegate, public std::enable_shared_from_this<ZandrelBot> {
public:
    // The user-defaults key of the device's key with the service.
    static constexpr const char* uniqueKeyDefaultsKey = "ZandrelBotUNIQUEKEY";

    ZandrelBot();
    ~ZandrelBot() override;
    ZandrelBot(const ZandrelBot&) = delete;
    ZandrelBot& operator=(const ZandrelBot&) = delete;

    void askQuestion(const std::string& question) override;
    void cancelAllOperations() override;
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }
    bool desperateAnswer() const override { return desperateAnswer_; }
    void setDesperateAnswer(bool desperate) override { desperateAnswer_ = desperate; }
    bool isChatBot() const override { return true; }

    // The device's key, made on first use and kept in the user defaults.
    std::string botUniqueKey() const;
    // Whether the reply is an HTML page (an error page of the server) rather
    // than the bot's words.
    bool invalidResponse(const std::string& reply) const;

    const std::optional<std::string>& myQuery() const { return myQuery_; }

private:
    void connectionDidFinish(std::optional<foundation::Data> body);
    // An answer with the reply text, or with a failure phrase when there is none.
    void reportReply(const std::optional<std::string>& reply);

    std::unique_ptr<WebServiceRequest> zandrelBotConnection_;
    std::optional<std::string> myQuery_;
    IQuestionParserDelegate* delegate_ = nullptr;
    bool desperateAnswer_ = false;
};

}  // namespace quorva
