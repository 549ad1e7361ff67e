#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

// A lens-flare asset. Its data and drawing come with the lens flares; until
// then the class is registered without a factory and is only a name that
// lights and lens-flare components refer to.
class Flare : public NamedObject
{
public:
    static constexpr int kClassID = 121;
    static constexpr const char* kClassName = "Flare";
    Flare() = delete;
};
