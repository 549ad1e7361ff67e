/*
 * Each lookup is guarded by the one before it, so a null model, row or context falls through to
 * null and animationOfContext gets only a real context.
 */
#include "app/screens/CurrentAnswerAnimation.h"

#include "app/dialog/IDisplayObject.h"
#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "app/speech/ContextAnimation.h"
#include "app/speech/RobotAnimation.h"

namespace quorva {

std::shared_ptr<RobotAnimation> currentAnswerAnimation()
{
    const auto model = AppController::currentModel();
    const auto row = model ? model->currentDisplayObject() : nullptr;
    const auto context = row ? row->context() : nullptr;
    return context ? animationOfContext(*context) : nullptr;
}

}  // namespace quorva
