#pragma once

#include <string>

#include "Runtime/Mono/MonoIncludes.h"

class Object;
struct MessageIdentifier;

// The signature checks a script's method cache makes once, when the script is
// resolved. Each failure is logged as a script error with the script as
// context and the method is then left out of the cache.

// Logs a script error about `script`, tagged with the scripting manager.
void LogScriptError(const std::string& text, const Object& script);

// True when the method has exactly as many parameters as classes are given
// and each given class is its parameter's class or derives from it (a
// System.Object parameter takes anything); otherwise logs why and is false.
bool CheckMethodParameters(MonoMethod* method, MonoClass* expected, const Object& script);
bool CheckMethodParameters(MonoMethod* method, MonoClass* first, MonoClass* second, const Object& script);

// True when the method's return type is System.Collections.IEnumerator.
bool IsCoroutineMethod(MonoMethod* method);

// Whether a script method may receive the engine message: no parameter, or
// one the message's data can be handed to; otherwise logs why.
bool CheckMessageMethod(MonoMethod* method, const MessageIdentifier& message, const Object& script);
