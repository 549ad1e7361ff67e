#pragma once

// Answers the component rules' questions about script assets and managed
// classes through Mono. Scripted components keep the answers of a player
// without scripts until the host loads them. Start-up installs the hooks and
// shutdown removes them.
void InstallMonoComponentScriptingHooks();
