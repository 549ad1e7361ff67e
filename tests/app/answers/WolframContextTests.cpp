/*
 * Checks that a knowledge context picks its result view from the service code of the answer its
 * question holds, and that the knowledge view's width follows the device. The context makes its
 * question through a maker registered for the whole process, so the fixture installs one that
 * builds real Question objects and removes it afterwards.
 */
#include "app/dialog/WolframContext.h"

#include "app/answers/Answer.h"
#include "app/answers/Question.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/TemporaryModel.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

class WolframContextTests : public ::testing::Test {
protected:
    void SetUp() override {
        QueryContext::setQuestionMaker([](IPondraQuestionDelegate* delegate) {
            return std::make_shared<Question>(delegate);
        });
    }
    void TearDown() override {
        // Both the maker and the device are shared by the whole process; left in place, they would
        // reach into later tests.
        QueryContext::setQuestionMaker(nullptr);
        IDeviceCapabilities::install(nullptr);
    }

    // A knowledge context whose question holds an answer from api (none when nullopt).
    static std::shared_ptr<WolframContext> contextAnsweredBy(std::optional<int> api) {
        auto context = std::make_shared<WolframContext>();
        context->initWithInstruction("capital of france");
        auto question = std::dynamic_pointer_cast<Question>(context->question());
        // An ASSERT can't be used in a function that returns a value, so a failed cast is recorded
        // here and the next line guards against the null pointer.
        EXPECT_TRUE(question);
        if (question && api) question->setAnswer(std::make_shared<Answer>(*api));
        return context;
    }
};

TEST_F(WolframContextTests, TheAnsweringServiceChoosesTheView) {
    test::TemporaryModel model;
    const ViewControllerChoice knowledge{"WolframInformationDisplayViewController", "", 280, 300};
    const ViewControllerChoice encyclopedia{"WikiResultViewController", "WikiResultViewController"};
    const ViewControllerChoice chat{"ChatBotDisplayViewController", ""};
    struct Case {
        std::optional<int> api;
        ViewControllerChoice expected;
    };
    // A question without an answer gets the same view as code 0. Codes 2, 6 and 8 share the chat
    // view.
    const Case cases[] = {
        {std::nullopt, knowledge}, {0, knowledge}, {1, encyclopedia}, {2, chat}, {6, chat}, {8, chat},
    };
    for (const Case& c : cases) {
        // In a failure message, -1 stands for the row without an answer.
        EXPECT_EQ(contextAnsweredBy(c.api)->viewControler(), c.expected) << c.api.value_or(-1);
    }
}

TEST_F(WolframContextTests, KnowledgeViewTakesTheHeaderWidthOfTheDevice) {
    test::FakeDevice pad;
    pad.pad = true;
    // The device is in place before the context is built and asked for its view.
    pad.install();
    test::TemporaryModel model;
    EXPECT_EQ(contextAnsweredBy(0)->viewControler().frameWidth, 740);
}

}  // namespace
}  // namespace quorva
