/*
 * Checks which view controller PlacesContext and MovieContext choose from the kind of device and
 * the code of the answer. A context is built with a real Question, given an answer or left without
 * one, and then asked for its choice. For places both the code and the device count; for movies
 * the device decides.
 */
#include "app/dialog/MovieContext.h"
#include "app/dialog/PlacesContext.h"

#include "app/answers/Answer.h"
#include "app/answers/Question.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/TemporaryModel.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

class PlaceAndMovieContextTests : public ::testing::Test {
protected:
    void SetUp() override {
        // Contexts get their questions from this maker, which is shared by all of them. It has to
        // be in place before initWithInstruction() runs, and TearDown() removes it together with
        // the installed device.
        QueryContext::setQuestionMaker([](IPondraQuestionDelegate* delegate) {
            return std::make_shared<Question>(delegate);
        });
    }
    void TearDown() override {
        QueryContext::setQuestionMaker(nullptr);
        IDeviceCapabilities::install(nullptr);
    }

    // Builds a context whose question is answered with the given code; nullopt leaves it
    // unanswered. The cast is needed because setAnswer() is called on the concrete Question.
    template <class QueryContextKind>
    static std::shared_ptr<QueryContextKind> contextAnsweredBy(std::optional<int> api) {
        auto context = std::make_shared<QueryContextKind>();
        context->initWithInstruction("pizza near me");
        auto question = std::dynamic_pointer_cast<Question>(context->question());
        EXPECT_TRUE(question);
        if (question && api) question->setAnswer(std::make_shared<Answer>(*api));
        return context;
    }

    static void installDevice(bool pad, bool landscape) {
        test::FakeDevice device;
        device.pad = pad;
        device.landscape = landscape;
        device.install();
    }
};

TEST_F(PlaceAndMovieContextTests, PlaceAnswersShowAsMapOnAPadAndAsListElsewhere) {
    test::TemporaryModel model;
    struct Case {
        bool pad;
        bool landscape;
        std::optional<int> api;
        ViewControllerChoice expected;
    };
    ViewControllerChoice landscapeMap{"PlaceMapViewController", "PlaceMapViewController", 680, 550};
    // The choices are compared as a whole, so the frame offset counts as much as the class name
    // and the size.
    landscapeMap.frameX = 10;
    ViewControllerChoice uprightMap{"PlaceMapViewController", "PlaceMapViewController", 740, 800};
    uprightMap.frameX = 10;
    const ViewControllerChoice list{"PlaceResultViewController", ""};
    const ViewControllerChoice chat{"ChatBotDisplayViewController", ""};
    // Code 8 gives a map on a pad, 680 by 550 in landscape and 740 by 800 upright, and a list
    // elsewhere. Code 6 or no answer falls back to the chat display, on a pad as well.
    const Case cases[] = {
        {true, true, 8, landscapeMap}, {true, false, 8, uprightMap}, {false, false, 8, list},
        {false, false, 6, chat},       {true, false, std::nullopt, chat},
    };
    for (const Case& c : cases) {
        // The device is installed before the context is built and asked, so the choice is made for
        // this row's device.
        installDevice(c.pad, c.landscape);
        EXPECT_EQ(contextAnsweredBy<PlacesContext>(c.api)->viewControler(), c.expected)
            << c.pad << c.landscape << c.api.value_or(-1);
    }
}

TEST_F(PlaceAndMovieContextTests, MovieListSuitsTheDeviceWhateverAnswered) {
    test::TemporaryModel model;
    installDevice(true, false);
    // Code 6 leads to the chat display in a PlacesContext, but here the movie list is shown all
    // the same.
    EXPECT_EQ(contextAnsweredBy<MovieContext>(6)->viewControler().controllerClass, "MovieResultViewController_ipad");
    installDevice(false, false);
    EXPECT_EQ(contextAnsweredBy<MovieContext>(8)->viewControler().controllerClass, "MovieResultViewController");
}

}  // namespace
}  // namespace quorva
