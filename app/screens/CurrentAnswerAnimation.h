#pragma once
// The animation the character plays for the answer on screen: the one asked
// by the context of the app model's current row.

#include <memory>

namespace quorva {

class RobotAnimation;

// Nothing without a model, a current row or its context.
std::shared_ptr<RobotAnimation> currentAnswerAnimation();

}  // namespace quorva
