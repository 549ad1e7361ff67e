#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

class Texture2D;

// A new, empty texture made from code (not loaded from a file): registered
// under a fresh instance ID, reset to its defaults and awoken with awakeMode.
// The caller sizes it with InitTexture or fills it with LoadImageIntoTexture.
// Main thread only, since awaking may upload.
Texture2D* CreateTexture2DObject(int awakeMode, MemLabelId label);
