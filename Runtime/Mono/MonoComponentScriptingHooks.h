#pragma once

// Answers the component rules' questions about managed classes through Mono.
// Script assets and scripted components keep the answers of a player without
// scripts until they are loaded by the host. Start-up installs them and
// shutdown removes them.
void InstallMonoComponentScriptingHooks();
