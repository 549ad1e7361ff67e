/*
 * Replaces the network, the device, the clock and the stored settings with fixed ones, so a reply
 * can be replayed inside the process. startReplyFuzzing puts them in place once. After that each
 * input goes through serveReply, which changes the body held by the shared transport, and settle,
 * which runs the main loop so the transport's timers deliver it. The body has to be set before the
 * question is asked, because a request copies it when it starts.
 */
#include "fuzz/ReplyFuzzEnvironment.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/Model.h"
#include "app/dialog/Settings.h"
#include "app/host/AppController.h"
#include "fuzz/FuzzInput.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/URLTransport.h"
#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/network/Reachability.h"

#include <cstdlib>
#include <mutex>

namespace quorva::fuzz {

namespace {

// Answers every request with the current body, in two pieces, after a short
// delay on the main loop.
class EveryRequestAnswers final : public foundation::URLTransport {
public:
    void setBody(std::string first, std::string second)
    {
        // The lock keeps the two pieces a pair: a request starting on another thread gets both
        // from the same input, never one old and one new.
        std::lock_guard guard(mutex_);
        first_ = std::move(first);
        second_ = std::move(second);
    }

    std::shared_ptr<foundation::URLTransportTask> start(
        const foundation::URLRequest& request, std::shared_ptr<foundation::URLTransportClient> client) override
    {
        std::lock_guard guard(mutex_);
        // The callback owns copies of the address and both pieces and shares the client, so a
        // later setBody does not change a reply already on its way and the client lives until the
        // callback is released.
        auto timer = foundation::RunLoop::main().performAfterDelay(
            0.1, [url = request.url(), client, first = first_, second = second_] {
                client->transportDidReceiveResponse(foundation::URLResponse(url, 200, {}));
                // An empty piece is skipped. With an empty body the client gets the response and
                // the finish with no data call between them.
                for (const std::string* piece : {&first, &second}) {
                    if (!piece->empty())
                        client->transportDidReceiveData(foundation::Data(piece->begin(), piece->end()));
                }
                client->transportDidFinish();
            });
        return std::make_shared<Task>(std::move(timer));
    }

private:
    class Task final : public foundation::URLTransportTask {
    public:
        explicit Task(std::shared_ptr<foundation::Timer> timer) : timer_(std::move(timer)) {}
        // Response, data and finish all come from this one timer, so invalidating it covers the
        // whole reply.
        void cancel() override { timer_->invalidate(); }

    private:
        const std::shared_ptr<foundation::Timer> timer_;
    };

    std::mutex mutex_;
    std::string first_;
    std::string second_;
};

// A phone that can do everything.
struct FuzzDevice final : IDeviceCapabilities {
    bool canOpenURL(const std::string&) const override { return true; }
    bool canSendText() const override { return true; }
    bool canSendMail() const override { return true; }
    bool isPad() const override { return false; }
    std::string systemVersion() const override { return "6.1"; }
    bool statusBarIsLandscape() const override { return false; }
};

std::shared_ptr<EveryRequestAnswers>& transport()
{
    // startReplyFuzzing installs this same object and serveReply changes it, which is how a new
    // body reaches requests without installing a transport again.
    static std::shared_ptr<EveryRequestAnswers> shared = std::make_shared<EveryRequestAnswers>();
    return shared;
}

void installSettings()
{
    using foundation::DeploymentSettings;
    auto settings = std::make_shared<DeploymentSettings>();
    settings->pointEveryServiceAt("http://fuzz.test");
    settings->setValue(DeploymentSettings::kKnowledgeEngine, DeploymentSettings::kAppId, "FUZZ-APPID");
    settings->setValue(DeploymentSettings::kDirectAnswer, DeploymentSettings::kAccountId, "fuzz");
    settings->setValue(DeploymentSettings::kDirectAnswer, DeploymentSettings::kPassword, "fuzz");
    settings->setValue(DeploymentSettings::kChatBotHosting, DeploymentSettings::kAliceBotId, "a1b2c3d4e5f60718");
    settings->setValue(DeploymentSettings::kChatBotHosting, DeploymentSettings::kLeeBotId, "0f1e2d3c4b5a6978");
    DeploymentSettings::setCurrent(settings);
}

}  // namespace

void startReplyFuzzing()
{
    setenv("TZ", "UTC", 1);
    silenceAppLog();
    char folder[] = "/tmp/quorva-fuzz-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the name has to be a writable array.
    // Without a folder there is nowhere private to keep the defaults, so the process stops.
    if (mkdtemp(folder) == nullptr)
        std::abort();
    // The path is set before standard() is first used here, so the chat switch is written to the
    // private folder.
    foundation::UserDefaults::setStandardPath(std::string(folder) + "/defaults.json");
    foundation::UserDefaults::standard().setObject(Settings::chatEnabledKey, true);
    foundation::Bundle::setMainBundlePath(QUORVA_SOURCE_DIR "/data/bundle");
    foundation::RunLoop::setMain(foundation::RunLoop::create(std::make_shared<foundation::VirtualClock>()));
    foundation::URLTransport::setShared(transport());
    network::Reachability::setStatusOverride(network::NetworkStatus::ReachableViaWiFi);
    IDeviceCapabilities::install(std::make_shared<FuzzDevice>());
    // The model goes before the app controller holds it, so the notification
    // centre it leaves at exit is made first and outlives it.
    auto model = std::make_shared<Model>();
    AppController::shared().setTheModel(std::move(model));
    installSettings();
}

std::uint8_t serveReply(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no first byte to choose the cut, and size - 1 would wrap around, so it
    // becomes an empty body.
    if (size == 0) {
        transport()->setBody({}, {});
        return 0;
    }
    const std::string_view body = asText(data + 1, size - 1);
    // The remainder is taken by size plus one so that the cut may also fall at the very end. With
    // a 4-byte body and a first byte of 7, 7 % 5 gives 2 and the pieces are 2 and 2 bytes; a first
    // byte of 4 leaves the second piece empty.
    const std::size_t cut = body.empty() ? 0 : data[0] % (body.size() + 1);
    transport()->setBody(std::string(body.substr(0, cut)), std::string(body.substr(cut)));
    return data[0];
}

void settle()
{
    // Runs a bounded stretch of the loop's time, far longer than the transport's delay, so a timer
    // that keeps setting itself again cannot hold up a run forever.
    foundation::RunLoop::main().runFor(120);
}

}  // namespace quorva::fuzz
