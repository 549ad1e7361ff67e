#pragma once

// GUI text is laid out by the same text layout as the scene's text meshes.
// The font class installs it when it starts and removes it when it stops.
void InstallGUITextLayoutGenerator();
// Leaves a generator installed by someone else in place.
void RemoveGUITextLayoutGenerator();
