#pragma once

// The engine's own start-up, without a data folder and without graphics.
void StartSceneDumpEngine();
void StopSceneDumpEngine();
