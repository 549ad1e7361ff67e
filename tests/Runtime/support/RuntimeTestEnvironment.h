#pragma once

#include "Runtime/BaseClasses/ClassRegistration.h"

// Every engine test executable starts the engine with the player's own
// start-up, without a data folder and without graphics. A test file adds its own classes at
// namespace scope, so they are registered before the registry is built:
//   const int kRegistered = AddTestClass<MyTestObject>();
int AddTestClassRegistration(void (*registration)());

template <class T, ClassCallback InitializeClass = nullptr, ClassCallback CleanupClass = nullptr>
int AddTestClass()
{
    return AddTestClassRegistration([] { RegisterClassStub<T>(InitializeClass, CleanupClass); });
}

// For tests that take the class registry or the message handlers apart: they
// leave the engine stopped and start it again afterwards, with no object alive.
void StartEngineForTests();
void StopEngineForTests();

// An object made by its class's factory and given a runtime instance ID.
template <class T> T* NewTestObject()
{
    Object* object = CreateObjectOfClass<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceID(object);
    return static_cast<T*>(object);
}
