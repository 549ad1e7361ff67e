#pragma once

// The process-wide colour space the renderer, fonts, textures and image
// filters work in: -1 until graphics start-up stores the player settings'
// value.
void SetActiveColorSpace(int colorSpace);
int GetActiveColorSpace();
