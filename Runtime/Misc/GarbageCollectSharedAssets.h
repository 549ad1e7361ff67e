#pragma once

// Frees every loaded object that nothing in the scene, no global manager and
// no script uses any more: unreferenced assets, unreferenced game objects with
// their components, and scripted components whose script instances died.
// Deleted persistent objects stay known to their files, so a later reference
// loads them again. Prints a summary (and, by the player settings'
// verbosity, a report). With clearGUILayouts the scripts' automatic-layout
// trees are dropped first, so the styles and images only they hold can go.
// Main thread only.
void GarbageCollectSharedAssets(bool clearGUILayouts);
