#pragma once

#include "Runtime/GameCode/DelayedCallManager.h"

class Object;
class WWW;

// Calls callback(object, userData) on the main thread in the first frame after
// the one this is called in in which www is done (a null www counts as done),
// then cleanup(userData) when given. The wait keeps a reference to www and
// ends with object. False without a delayed-call manager; nothing is called then.
bool CallWhenWWWDone(WWW* www, DelayedCallFunction callback, Object* object, void* userData,
                     DelayedCallCleanupFunction cleanup);
// Ends the waits of object without calling back; their cleanups run.
void CancelWWWDoneCalls(Object& object);
