/*
 * Checks that currentAnswerAnimation() returns null while the temporary model has no current
 * display object, and something other than null once a row with a context is set on it.
 */
#include "app/screens/CurrentAnswerAnimation.h"

#include "ScreensTestSupport.h"
#include "tests/app/dialog/TemporaryModel.h"

namespace quorva::test {
namespace {

using CurrentAnswerAnimationTest = ScreensTest;

TEST_F(CurrentAnswerAnimationTest, NothingWithoutACurrentRowAndTheContextsAnimationWithOne)
{
    TemporaryModel model;
    EXPECT_EQ(currentAnswerAnimation(), nullptr);

    auto row = std::make_shared<DisplayObject>(std::make_shared<ChoosingContext>(), nullptr);
    model->setCurrentDisplayObject(row);
    EXPECT_NE(currentAnswerAnimation(), nullptr);
}

}  // namespace
}  // namespace quorva::test
