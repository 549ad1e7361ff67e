#pragma once
// The animation a context asks of the character once its request is done: a
// question plays the mood of its topic, every other request talks.

#include <memory>

namespace quorva {

class Context;
class RobotAnimation;

std::shared_ptr<RobotAnimation> animationOfContext(const Context& context);

}  // namespace quorva
