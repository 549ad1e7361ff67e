#pragma once

#include "Runtime/GameCode/Behaviour.h"

// The common base of the audio source and listener components.
class AudioBehaviour : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 180;
    static constexpr const char* kClassName = "AudioBehaviour";
    static constexpr bool kIsAbstract = true;

    using Behaviour::Behaviour;

    int GetClassID() const override { return kClassID; }
};
