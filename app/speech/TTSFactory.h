#pragma once
// Picks the voice the user chose: the Microsoft voice for provider 1, the
// other voice for anything else; no engine while the device is offline.

#include "app/speech/TTSEngine.h"

#include <memory>

namespace quorva {

class TTSFactory {
public:
    static std::unique_ptr<TTSEngine> TTSEngineWithResponseHandler(ITTSCompletionDelegate* delegate,
                                                                   std::optional<std::string> language);
};

}  // namespace quorva
