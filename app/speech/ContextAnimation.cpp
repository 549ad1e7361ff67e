/*
 * Chooses between two AnimationProvider calls by the context's runtime type; the pointer form of
 * dynamic_cast gives null for other contexts, so they fall through to talking.
 */
#include "app/speech/ContextAnimation.h"

#include "app/dialog/QueryContext.h"
#include "app/speech/AnimationProvider.h"

namespace quorva {

std::shared_ptr<RobotAnimation> animationOfContext(const Context& context)
{
    if (const auto* query = dynamic_cast<const QueryContext*>(&context))
        return AnimationProvider::provideAnimationForAnimationForQueryContext(*query);
    return AnimationProvider::provideAnimationForAnimationState(AnimationProvider::talkingState);
}

}  // namespace quorva
