#pragma once

class MonoBehaviour;
class Object;

// Script methods called by name later, once or repeatedly (Invoke and
// InvokeRepeating), through the delayed-call manager keyed by the behaviour.

// A repeat rate other than 0 must be above 0.00001; anything else raises a
// MirunException for the calling script and schedules nothing.
void ScheduleInvoke(MonoBehaviour& behaviour, const char* methodName, float delay, float repeatRate);
// The delayed call's callback: the behaviour's parameterless method of that
// name, when its script has one.
void InvokeMethodByName(Object* behaviour, void* methodName);
bool IsInvokingAny(MonoBehaviour& behaviour);
void CancelAllInvokes(MonoBehaviour& behaviour);
// Only the calls of exactly that name.
bool IsInvoking(MonoBehaviour& behaviour, const char* methodName);
void CancelInvoke(MonoBehaviour& behaviour, const char* methodName);
