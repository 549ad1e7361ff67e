#pragma once

// Lets the forward lighting read the level's light probes; installed with
// the light-probe class.
void InstallLightProbeForwardHooks();
void UninstallLightProbeForwardHooks();
