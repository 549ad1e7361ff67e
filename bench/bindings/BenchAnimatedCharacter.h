#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class Animation;

// The character's Animation for the animation benchmarks: "idle" and "talk"
// (2 seconds each) on one layer, "idle" playing; made once per program, after
// Mono and the engine have started.
struct BenchAnimatedCharacter
{
    Animation* animation;
    MonoObject* twin;
};

const BenchAnimatedCharacter& GetBenchAnimatedCharacter();
