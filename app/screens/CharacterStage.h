#pragma once
// What the animation states need of the overlay that shows the character:
// whether its page is on screen, its status label, and the animation of the
// answer being shown.

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class RobotAnimation;

class CharacterStage {
public:
    virtual ~CharacterStage() = default;
    virtual bool characterPageShown() const = 0;
    // Nothing when the label has no text at all (not even an empty one).
    virtual std::optional<std::string> statusLabelText() const = 0;
    // Shows text on the status label; its button stops taking touches.
    virtual void showStatusLabel(const std::string& text) = 0;
    // The animation of the current row's context; nothing without a row,
    // context or animation.
    virtual std::shared_ptr<RobotAnimation> answerAnimation() const = 0;
};

}  // namespace quorva
