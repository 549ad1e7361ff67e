/*
 * Creates a speech engine that the caller owns, and returns null when there is no current model or
 * the model reports no connection; that state is checked only here, at creation, not for later
 * requests.
 */
#include "app/speech/TTSFactory.h"

#include "app/dialog/Model.h"
#include "app/host/AppController.h"

namespace quorva {

std::unique_ptr<TTSEngine> TTSFactory::TTSEngineWithResponseHandler(ITTSCompletionDelegate* delegate,
                                                                    std::optional<std::string> language)
{
    const std::shared_ptr<Model> model = AppController::currentModel();
    if (!model || !model->connectedToInternet())
        return nullptr;
    if (model->settings()->ttsServiceProvider() == 1)
        return std::make_unique<MicrosoftTTSEngine>(delegate, std::move(language));
    return std::make_unique<TTSEngine>(delegate, std::move(language));
}

}  // namespace quorva
