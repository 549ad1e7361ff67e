#pragma once

// Lets the asset-bundle checks compare a bundle's scripts with the script
// assets the scripting manager knows. Start-up installs it and shutdown
// removes it.
void InstallMonoLoadedScriptLookup();
void RemoveMonoLoadedScriptLookup();
