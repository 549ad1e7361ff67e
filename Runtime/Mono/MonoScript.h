#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

// The scripted component that runs a script asset's class.
constexpr int kMonoBehaviourClassID = 114;

// A script asset as the scripting manager references it. Its class stays a
// placeholder registration until script assets are loaded (their fields and
// class lookups live with them).
class MonoScript : public NamedObject
{
public:
    static constexpr int kClassID = 115;
    static constexpr const char* kClassName = "MonoScript";
};
