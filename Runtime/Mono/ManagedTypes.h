#pragma once

#include <string>

#include "Runtime/Mono/MonoIncludes.h"

// Questions about managed classes, methods and values that the bindings and
// the script-field serialization ask; null arguments give null or false.

// The class of a System.Type object.
MonoClass* ClassOfSystemType(MonoReflectionType* type);
MonoClass* GetClassOfSystemType(MonoReflectionType* type);
// Null when the method has no return type.
MonoClass* ReturnClassOfMethod(MonoMethod* method);
const char* GetMethodName(MonoMethod* method);
std::string GetClassNamespaceString(MonoClass* klass);
std::string GetClassNameString(MonoClass* klass);

// A class of the engine's API assembly that is not a script base: it stands
// for a native class and is matched by class ID.
bool IsNativeEngineClass(MonoClass* klass);
bool MethodHasAttribute(MonoMethod* method, MonoClass* attributeClass);
// Only a boxed System.Boolean holding true.
bool IsBoxedTrue(MonoObject* object);

// The item array field of the class library's List<T>, given a field's type
// code and type; null for any other type.
MonoClassField* GetListItemsField(int typeCode, MonoType* type);

// Runs the parameterless constructor declared by the instance's own class
// (inherited ones are not searched). The exception slot receives what the
// constructor threw, or null when it threw nothing or there is none.
void CallDefaultConstructor(MonoObject* instance, MonoObject** exception);
// The same, logging what the constructor threw.
void CallDefaultConstructorLogged(MonoObject* instance);
