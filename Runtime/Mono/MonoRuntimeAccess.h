#pragma once

// Makes the engine's managed-runtime seam talk to the Mono runtime: scripted
// components' instances and audio filters, the audio clips' script
// callbacks, the full collection, the loading and audio threads' domain and
// the runtime's shutdown; and lets each delayed-call pass free the coroutine
// records the collector's thread handed over.
void InstallMonoRuntimeAccess();
