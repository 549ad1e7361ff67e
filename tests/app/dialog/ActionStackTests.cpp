/*
 * Checks the edges of the stack: reading and popping while empty, a null push that leaves the
 * count at zero, ownership passing to the caller on pop, and the order in which clear calls a
 * member function on the elements.
 */
#include "app/dialog/ActionStack.h"

#include "tests/app/dialog/TestContexts.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

TEST(ActionStack, EmptyStackGivesNothingAndIgnoresNil)
{
    ActionStack stack;
    EXPECT_EQ(stack.pop(), nullptr);
    EXPECT_EQ(stack.topElement(), nullptr);
    stack.push(nullptr);
    EXPECT_EQ(stack.count(), 0u);
}

TEST(ActionStack, PopReturnsTheTopAndKeepsItAlive)
{
    ActionStack stack;
    stack.push(std::make_shared<test::AskingContext>());
    // A weak pointer adds no owner, so after the pop it is the returned pointer that keeps the
    // context alive for lock.
    std::weak_ptr<Context> pushed = stack.topElement();
    const std::shared_ptr<Context> popped = stack.pop();
    EXPECT_EQ(stack.count(), 0u);
    EXPECT_EQ(popped, pushed.lock());
}

TEST(ActionStack, ClearSendsTheSelectorBottomFirstThenEmpties)
{
    // The event log is shared between tests, so earlier entries must go before the order is
    // compared.
    test::events().clear();
    ActionStack stack;
    stack.push(std::make_shared<test::AskingContext>());
    stack.push(std::make_shared<test::AnswerFollowUp>());
    stack.clear(&Context::cancel);
    EXPECT_EQ(test::events(), (std::vector<std::string>{"AskingContext cancelled", "AnswerFollowUp cancelled"}));
    EXPECT_EQ(stack.count(), 0u);
}

}  // namespace
}  // namespace quorva
