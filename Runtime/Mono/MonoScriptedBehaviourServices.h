#pragma once

// The engine's answers to what scripted components ask of the subsystems
// built after the scripting host. Start-up installs them with the runtime.
void InstallMonoScriptedBehaviourServices();
