#pragma once

#include "Runtime/BaseClasses/ClassRegistration.h"

// The serialize tests run with the engine's classes registered. A test file
// adds its own classes at namespace scope, before the registry starts:
//   const int kRegistered = AddSerializeTestClass<MyTestObject>();
using SerializeTestClassRegistration = void (*)();
int AddSerializeTestClassRegistration(SerializeTestClassRegistration registration);

template <class T> int AddSerializeTestClass()
{
    return AddSerializeTestClassRegistration([] { RegisterClassStub<T>(); });
}

// An object made by its class's factory and given a runtime instance ID;
// DestroySingleObject releases it.
template <class T> T* NewSerializeTestObject()
{
    Object* object = CreateObjectOfClass<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceID(object);
    return static_cast<T*>(object);
}
