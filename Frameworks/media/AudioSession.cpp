/*
 * Passes interruption reports from one process-wide session to its delegate, and drops them when
 * none is set.
 */
#include "Frameworks/media/AudioSession.h"

namespace media {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

void AudioSession::beginInterruption()
{
    if (delegate_ != nullptr)
        delegate_->beginInterruption();
}

void AudioSession::endInterruption()
{
    if (delegate_ != nullptr)
        delegate_->endInterruption();
}

}  // namespace media
