#pragma once

// Makes the object model keep its managed twins through the Mono collector's
// handles.
void InstallMonoScriptingObjectHandles();
