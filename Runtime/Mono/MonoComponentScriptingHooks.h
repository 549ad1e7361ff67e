#pragma once

// Answers the component rules' questions about script assets, scripted
// components and managed classes through Mono. Start-up installs the hooks
// and shutdown removes them.
void InstallMonoComponentScriptingHooks();
