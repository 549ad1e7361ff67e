#pragma once

// Makes the engine's managed-runtime seam talk to the Mono runtime: the full
// collection, the loading thread's domain and the runtime's shutdown. Script
// instances come with scripted components.
void InstallMonoRuntimeAccess();
