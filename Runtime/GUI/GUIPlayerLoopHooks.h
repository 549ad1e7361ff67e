#pragma once

// The player loop's GUI steps, answered by the GUI dispatcher while it exists.
void InstallGUIPlayerLoopHooks();
void UninstallGUIPlayerLoopHooks();
