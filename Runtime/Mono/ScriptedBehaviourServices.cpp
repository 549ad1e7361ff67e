/*
 * Keeps the current services pointer, which falls back to a static default object, so the getter
 * always has something to return.
 */
#include "Runtime/Mono/ScriptedBehaviourServices.h"

namespace
{
ScriptedBehaviourServices gDefaultServices;
ScriptedBehaviourServices* gServices = &gDefaultServices;
} // namespace

void SetScriptedBehaviourServices(ScriptedBehaviourServices* services)
{
    gServices = services != nullptr ? services : &gDefaultServices;
}

ScriptedBehaviourServices& GetScriptedBehaviourServices()
{
    return *gServices;
}
