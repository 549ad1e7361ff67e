#pragma once

// Makes the engine's managed-runtime seam talk to the Mono runtime: scripted
// components' instances, the full collection, the loading thread's domain and
// the runtime's shutdown.
void InstallMonoRuntimeAccess();
