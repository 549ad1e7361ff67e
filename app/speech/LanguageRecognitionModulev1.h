#pragma once
// Version 1 of the recognition service: no key; the reply lists hypotheses
// and the last one is taken. It always reports, with an empty transcript when
// nothing could be read.

#include "app/speech/LanguageRecognitionModule.h"

namespace quorva {

class LanguageRecognitionModulev1 final : public LanguageRecognitionModule {
public:
    using LanguageRecognitionModule::LanguageRecognitionModule;

    std::optional<foundation::URLRequest> myURLRequest(const foundation::Data& recording) override;
    bool parseResponse(const foundation::Data& reply) override;
};

}  // namespace quorva
