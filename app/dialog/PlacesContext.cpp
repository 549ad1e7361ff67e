/*
 * Chooses the screen for a places request from the answer's source first and the device second.
 */
#include "app/dialog/PlacesContext.h"

#include "app/dialog/IAnswer.h"
#include "app/dialog/IDeviceCapabilities.h"

namespace quorva {

namespace {

// Compared with the source number that QueryContext::didFindAnswerFromAPI() stores in the answer.
constexpr int kPlacesAnswerSource = 8;

}  // namespace

ViewControllerChoice PlacesContext::viewControler() const {
    const std::shared_ptr<IAnswer> answer = question() ? question()->answer() : nullptr;
    // Also covers a missing question or answer.
    if (!answer || answer->sourceAPI() != kPlacesAnswerSource) return {"ChatBotDisplayViewController", ""};
    const IDeviceCapabilities& device = IDeviceCapabilities::current();
    if (!device.isPad()) return {"PlaceResultViewController", ""};
    ViewControllerChoice map{"PlaceMapViewController", "PlaceMapViewController"};
    map.frameX = 10;
    // Only the iPad map sets a frame: 680 by 550 in landscape, 740 by 800 in portrait.
    map.frameWidth = device.statusBarIsLandscape() ? 680 : 740;
    map.frameHeight = device.statusBarIsLandscape() ? 550 : 800;
    return map;
}

}  // namespace quorva
