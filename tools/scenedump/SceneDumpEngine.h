#pragma once

// The engine's start-up as far as scene files go: classes, message numbers,
// the manager table, default tags and layers, class initialisation and the
// message handler matrix.
void StartSceneDumpEngine();
void StopSceneDumpEngine();
