#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"

// The scripting host as the utilities and the unload pass see it: scripted
// components get a class name and an instance class from the test, and every
// call is recorded as "<call>" or "<call>:<instance ID>".
class FakeManagedRuntime : public ManagedRuntimeAccess
{
public:
    FakeManagedRuntime() { SetManagedRuntimeAccess(this); }
    ~FakeManagedRuntime() override { SetManagedRuntimeAccess(nullptr); }

    std::string GetScriptFullClassName(Component& behaviour) override { return scriptNames[&behaviour]; }
    ScriptingClass* GetScriptInstanceClass(Component& behaviour) override { return instanceClasses[&behaviour]; }
    bool CallDisableMessages(Component& behaviour) override
    {
        Record("CallDisableMessages", behaviour);
        return disableAllowsDeletion;
    }
    void ReleaseScriptInstance(Component& behaviour) override { Record("ReleaseScriptInstance", behaviour); }
    void CallPreUnloadMethod() override { calls.push_back("CallPreUnloadMethod"); }
    void ClearCachedLayouts() override { calls.push_back("ClearCachedLayouts"); }
    void CollectAllGenerations() override
    {
        calls.push_back("CollectAllGenerations");
        if (onCollect)
            onCollect();
    }

    std::map<Component*, std::string> scriptNames;
    std::map<Component*, ScriptingClass*> instanceClasses;
    bool disableAllowsDeletion = true;
    // Stands for the managed collector at work.
    std::function<void()> onCollect;
    std::vector<std::string> calls;

private:
    void Record(const char* call, Component& behaviour)
    {
        calls.push_back(std::string(call) + ":" + std::to_string(behaviour.GetInstanceID()));
    }
};
