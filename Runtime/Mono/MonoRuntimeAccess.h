#pragma once

// Makes the engine's managed-runtime seam talk to the Mono runtime: scripted
// components' instances, the full collection, the loading thread's domain and
// the runtime's shutdown; and lets each delayed-call pass free the coroutine
// records the collector's thread handed over.
void InstallMonoRuntimeAccess();
