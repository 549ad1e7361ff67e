#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GameCode/TimeManagerAccess.h"

// The time and frame the tests set; installed while it lives.
class FakeTimeManager : public TimeManagerAccess
{
public:
    FakeTimeManager() { SetTimeManagerAccess(this); }
    ~FakeTimeManager() override { SetTimeManagerAccess(nullptr); }
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }

    double time = 0.0;
    int frame = 0;
};

// Collects the messages logged on this thread while it lives.
class GameCodeLog
{
public:
    GameCodeLog();
    ~GameCodeLog();
    const std::vector<std::string>& Messages() const;
};

// An object made by its class's factory and given a runtime instance ID.
template <class T> T* NewGameCodeObject()
{
    Object* object = CreateObjectOfClass<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceID(object);
    return static_cast<T*>(object);
}
