/*
 * Holds the state shared by the screens and the dialog engine and keeps it consistent. Network
 * notifications end in connectionStatusChanged(), which sets the atomic online flag. Conversation
 * rows enter through addDisplayObject() and leave through the trimming and clearing methods, while
 * the current row is only a weak reference. Music goes through a player that playMusic() fetches,
 * so the other music methods do nothing before its first call.
 */
#include "app/dialog/Model.h"

#include "app/dialog/Context.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/IDisplayObject.h"
#include "app/dialog/IMusicPlayer.h"
#include "app/host/AppController.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/network/Reachability.h"

#include <algorithm>

namespace quorva {

Model::Model() : settings_(std::make_shared<Settings>())
{
    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    for (const char* name : {network::Reachability::couldHaveChangedNotification,
                             network::Reachability::changedNotification}) {
        // The callbacks capture this object, so their tokens are kept for the destructor to
        // remove.
        observers_.push_back(center.addObserver(
            name, nullptr, [this](const foundation::Notification& note) { connectionStatusChanged(note); }));
    }
    // Must follow the registration: it posts a notification at once, and an observer has to be
    // there to set the online flag.
    startUpdatingNetworkStatus();
}

Model::~Model()
{
    // The observers go before the monitor stops, so that nothing it may still post reaches a model
    // being destroyed.
    for (const foundation::NotificationCenter::ObserverToken& token : observers_)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
    stopUpdatingNetworkStatus();
}

void Model::createContextHandlerWithDelegate(IContextHandlerDelegate* delegate)
{
    contextHandler_ = std::make_shared<ContextHandler>();
    contextHandler_->setDelegate(delegate);
}

void Model::addDisplayObject(const std::shared_ptr<IDisplayObject>& row)
{
    const std::shared_ptr<Context> context = row ? row->context() : nullptr;
    // A missing row, a row without a context and an unfinished request are all turned away, and
    // the current row stays unchanged.
    if (!context || context->status() != 1)
        return;
    // Rows are compared by pointer. One already listed keeps its place and only becomes current
    // again.
    if (std::find(displayObjects_.begin(), displayObjects_.end(), row) == displayObjects_.end())
        displayObjects_.push_back(row);
    currentDisplayObject_ = row;
}

bool Model::rearrangeDisplayObjects()
{
    const auto limit = static_cast<std::size_t>(settings_->maxQuestions());
    // This test also keeps the subtraction below from wrapping around. With 12 rows and a limit of
    // 10, the first 2 are erased; a limit of 0 empties the list.
    if (displayObjects_.size() <= limit)
        return false;
    displayObjects_.erase(displayObjects_.begin(),
                          displayObjects_.begin() + static_cast<std::ptrdiff_t>(displayObjects_.size() - limit));
    return true;
}

void Model::removeInvalidDisplayObjects()
{
    // Calling back() on an empty vector is undefined, so this case is logged and left.
    if (displayObjects_.empty()) {
        APP_LOG("removeInvalidDisplayObjects exception : the history holds no row");
        return;
    }
    if (displayObjects_.back()->displayObjectType() == 0)
        displayObjects_.pop_back();
}

void Model::clearHistory()
{
    displayObjects_.clear();
    currentDisplayObject_.reset();
    if (contextHandler_)
        contextHandler_->removeAllContexts();
}

float Model::widthForHeaderView() const
{
    const IDeviceCapabilities& device = IDeviceCapabilities::current();
    if (!device.isPad())
        return 280;
    return device.statusBarIsLandscape() ? 680 : 740;
}

void Model::connectionStatusChanged(const foundation::Notification& notification)
{
    // Only a monitor can tell; a stray post without one changes nothing.
    const network::Reachability* monitor = notification.objectAs<network::Reachability>();
    if (!monitor)
        return;
    setConnectedToInternet(monitor->currentReachabilityStatus() != network::NetworkStatus::NotReachable);
}

void Model::startUpdatingNetworkStatus()
{
    // An earlier monitor is stopped before it is replaced, which makes a repeated call harmless to
    // the notifier count: one monitor runs at a time.
    stopUpdatingNetworkStatus();
    reachability_ = network::Reachability::reachabilityForInternetConnection();
    // Posts the new monitor itself as the object, so the flag is read from it now instead of at
    // the next network change.
    foundation::NotificationCenter::defaultCenter().post(network::Reachability::couldHaveChangedNotification,
                                                          reachability_.get());
    reachability_->startNotifier();
}

void Model::stopUpdatingNetworkStatus()
{
    // The monitor is stopped but kept, so reachability() still returns it.
    if (reachability_)
        reachability_->stopNotifier();
}

void Model::playMusic(const std::shared_ptr<foundation::AnyObject>& collection)
{
    if (!collection)
        return;
    if (!musicPlayer_)
        APP_LOG("music player nil");
    // The player is fetched anew for each request, so one installed later is picked up.
    musicPlayer_ = IMusicPlayer::iPodMusicPlayer();
    if (!musicPlayer_)
        return;
    APP_LOG("media to play,,,,,,,,=%s", musicPlayer_->describeCollection(collection).c_str());
    musicPlayer_->setQueueWithItemCollection(collection);
    // Playback is left to the caller; MusicContext::playSong() calls play() afterwards.
    musicPlayer_->pause();
    APP_LOG("song playing=%s", musicPlayer_->nowPlayingItemTitle().value_or("(null)").c_str());
}

bool Model::musicIsPlaying() const
{
    return musicPlayer_ && musicPlayer_->isPlaying();
}

void Model::stopMusic()
{
    if (musicIsPlaying())
        musicPlayer_->stop();
}

std::optional<foundation::Data> Model::beepSoundData()
{
    if (!beepSoundData_)
        beepSoundData_ = foundation::Bundle::main().dataForResource("end1", "mp3");
    return beepSoundData_;
}

bool Model::currentModelIsOnline()
{
    const std::shared_ptr<Model> model = AppController::currentModel();
    return model && model->connectedToInternet();
}

bool Model::currentModelAllowsChat()
{
    const std::shared_ptr<Model> model = AppController::currentModel();
    return model && model->settings()->chatEnabled();
}

}  // namespace quorva
