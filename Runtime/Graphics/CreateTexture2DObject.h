#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

class Texture2D;

// A new engine texture made from code (a download's picture, a player's
// photo, a terrain's): allocated under label, given an instance ID, reset,
// then awoken with awakeMode. Main thread only.
Texture2D* CreateTexture2DObject(int awakeMode, MemLabelId label);
