#pragma once
// The app model: the one object that lives as long as the app and holds what
// the screens and the dialog engine share: the settings, whether the device is
// online, the history of conversation rows, the dialog handler and the music
// player. Everybody reaches it through AppController::currentModel(). Used on
// the main thread; only the online flag may be read from anywhere.

#include "app/dialog/Settings.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/Value.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace network {
class Reachability;
}

namespace quorva {

class ContextHandler;
class IContextHandlerDelegate;
class IDisplayObject;
class IMusicPlayer;

class Model {
public:
    // Loads the settings and starts watching the network; the online flag is
    // already right when the constructor returns.
    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    const std::shared_ptr<Settings>& settings() const { return settings_; }
    const std::shared_ptr<network::Reachability>& reachability() const { return reachability_; }
    bool connectedToInternet() const { return connectedToInternet_.load(); }
    void setConnectedToInternet(bool connected) { connectedToInternet_.store(connected); }
    // Whether the app's model is made and sees the internet: nothing can be
    // fetched before launch either.
    static bool currentModelIsOnline();
    // Whether the app's model is made and its settings allow chat answers.
    static bool currentModelAllowsChat();

    // Oldest first. The conversation screens add and remove rows directly.
    std::vector<std::shared_ptr<IDisplayObject>>& displayObjects() { return displayObjects_; }
    const std::vector<std::shared_ptr<IDisplayObject>>& displayObjects() const { return displayObjects_; }
    std::shared_ptr<IDisplayObject> currentDisplayObject() const { return currentDisplayObject_.lock(); }
    void setCurrentDisplayObject(const std::shared_ptr<IDisplayObject>& row) { currentDisplayObject_ = row; }

    const std::shared_ptr<ContextHandler>& contextHandler() const { return contextHandler_; }
    // A new handler replaces any earlier one.
    void createContextHandlerWithDelegate(IContextHandlerDelegate* delegate);

    // Only a row whose request has finished (context status 1) joins the
    // history, once, and becomes the current row.
    void addDisplayObject(const std::shared_ptr<IDisplayObject>& row);
    // Drops the oldest rows beyond the history length; answers whether any went.
    bool rearrangeDisplayObjects();
    // Drops the last row when its view never loaded.
    void removeInvalidDisplayObjects();
    // Empties the history and ends the request under way.
    void clearHistory();
    // The width of a row's header on this device and orientation.
    float widthForHeaderView() const;

    void connectionStatusChanged(const foundation::Notification& notification);
    void startUpdatingNetworkStatus();
    void stopUpdatingNetworkStatus();

    const std::shared_ptr<IMusicPlayer>& musicPlayer() const { return musicPlayer_; }
    // Takes the system's player, queues the collection's items and leaves the
    // player paused; nullptr is ignored.
    void playMusic(const std::shared_ptr<foundation::AnyObject>& collection);
    bool musicIsPlaying() const;
    void stopMusic();

    // The bundle's "end1.mp3", read once it is first found.
    std::optional<foundation::Data> beepSoundData();

    void requestATTAccess() {}
    void didReceiveAccessTokenFromATT(const std::string& token) { accessToken_ = token; }
    const std::optional<std::string>& accessToken() const { return accessToken_; }

private:
    std::shared_ptr<Settings> settings_;
    std::shared_ptr<network::Reachability> reachability_;
    std::atomic<bool> connectedToInternet_{false};
    std::vector<std::shared_ptr<IDisplayObject>> displayObjects_;
    std::weak_ptr<IDisplayObject> currentDisplayObject_;
    std::shared_ptr<ContextHandler> contextHandler_;
    std::shared_ptr<IMusicPlayer> musicPlayer_;
    std::optional<foundation::Data> beepSoundData_;
    std::optional<std::string> accessToken_;
    std::vector<foundation::NotificationCenter::ObserverToken> observers_;
};

}  // namespace quorva
