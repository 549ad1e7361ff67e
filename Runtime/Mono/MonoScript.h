#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

// A script asset as the scripting manager references it. Its class stays a
// placeholder registration until script assets are loaded (their fields and
// class lookups live with them).
class MonoScript : public NamedObject
{
public:
    static constexpr int kClassID = 115;
    static constexpr const char* kClassName = "MonoScript";
};
