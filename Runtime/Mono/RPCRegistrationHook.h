#pragma once

// Where script methods marked as remote procedures are announced. The
// networking layer fills the slot when it starts; while it is empty nothing
// is recorded.
using RPCRegistrationFunction = void (*)(const char* methodName);

// Null empties the slot.
void SetRPCRegistrationHook(RPCRegistrationFunction hook);
// Does nothing while the slot is empty.
void RegisterRPCMethod(const char* methodName);
