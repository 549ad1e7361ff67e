/*
 * Chooses the view from the number of the service that answered, worked out afresh on each call.
 */
#include "app/dialog/WolframContext.h"

#include "app/dialog/Model.h"
#include "app/host/AppController.h"

namespace quorva {

ViewControllerChoice WolframContext::viewControler() const {
    const std::shared_ptr<IAnswer> answer = question() ? question()->answer() : nullptr;
    // A missing question or answer counts as 0, so it gets the 300-high information display.
    switch (answer ? answer->sourceAPI() : 0) {
    case 0: {
        const std::shared_ptr<Model> model = AppController::currentModel();
        return {"WolframInformationDisplayViewController", "", model ? model->widthForHeaderView() : 0, 300};
    }
    case 1:
        return {"WikiResultViewController", "WikiResultViewController"};
    default:
        return {"ChatBotDisplayViewController", ""};
    }
}

}  // namespace quorva
