#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Threads/Thread.h"

// Threads the runtime did not start (audio callbacks, platform callbacks)
// attach before they call scripts and detach afterwards. At most four such
// threads are attached at once; attaching nests per thread.

// The calling thread's ID, or 0 when four other threads hold every slot (the
// thread is then not attached and must not call scripts).
Thread::ThreadID AttachScriptingThread(MonoDomain* domain);
// 1 when the calling thread held a slot (it leaves the runtime at its last
// detach), 0 when it never attached.
int DetachScriptingThread();
