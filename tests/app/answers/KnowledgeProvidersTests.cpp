/*
 * Checks that the WolframVersion flag in the bundle's Info.plist decides which parser the factory
 * builds: QuestionParser when true, TrueKnowledgeParser when false.
 */
#include "app/answers/KnowledgeProviders.h"

#include "app/answers/APIFactory.h"
#include "app/answers/QuestionParser.h"
#include "app/answers/TrueKnowledgeParser.h"
#include "tests/app/answers/ProviderTestEnvironment.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/TemporaryModel.h"

namespace quorva::test {
namespace {

TEST(KnowledgeProvidersTests, TheVersionFlagChoosesBetweenTheTwoKnowledgeServices) {
    registerKnowledgeProviders();
    TemporaryModel model(true);
    ReportRecorder question;
    // The bundle's Info.plist is read once per bundle.
    const auto providerWithFlag = [&](bool wolframVersion) {
        TemporaryBundle bundle;
        bundle.writePlist("Info", foundation::Dictionary{{"WolframVersion", wolframVersion}});
        return APIFactory::dataProviderWithResponseHandlerWithText(&question, "capital of france");
    };

    const auto knowledge = providerWithFlag(true);
    EXPECT_TRUE(std::dynamic_pointer_cast<QuestionParser>(knowledge));
    // Guards against a null provider, so a failed creation shows as a failed check and not as a
    // crash.
    EXPECT_EQ(knowledge ? knowledge->delegate() : nullptr, &question);
    EXPECT_TRUE(std::dynamic_pointer_cast<TrueKnowledgeParser>(providerWithFlag(false)));

    // The factory is reached through static calls, so its entries would outlast this test. The
    // checks above are EXPECTs, which don't return early, so this clearing is reached even when
    // one fails.
    APIFactory::registerProvider(APIFactory::Provider::QuestionParser, nullptr);
    APIFactory::registerProvider(APIFactory::Provider::TrueKnowledgeParser, nullptr);
}

}  // namespace
}  // namespace quorva::test
