/*
 * Sets up the defaults, the stored entries and the network status, and then makes the model. That
 * order matters because the model loads its settings as it is made.
 */
#include "tests/app/dialog/TemporaryModel.h"

#include "app/host/AppController.h"
#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/network/Reachability.h"

namespace quorva::test {

TemporaryModel::TemporaryModel(bool online, const foundation::Dictionary& storedDefaults)
{
    foundation::UserDefaults::setStandardPath(folder_.file("defaults.json"));
    for (const auto& [key, value] : storedDefaults)
        foundation::UserDefaults::standard().setObject(key, value);
    network::Reachability::setStatusOverride(online ? network::NetworkStatus::ReachableViaWiFi
                                                    : network::NetworkStatus::NotReachable);
    model_ = std::make_shared<Model>();
    AppController::shared().setTheModel(model_);
}

TemporaryModel::~TemporaryModel()
{
    // The controller and this object let go of the model first, while its defaults and network
    // status are still in place.
    AppController::shared().setTheModel(nullptr);
    model_.reset();
    network::Reachability::setStatusOverride(std::nullopt);
    foundation::UserDefaults::setStandardPath(foundation::UserDefaults::defaultPath());
}

}  // namespace quorva::test
